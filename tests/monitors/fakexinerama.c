/* A stand-in for libXinerama.so.1 that reports the monitors named in the
 * environment variable JOTLET_MONITORS, e.g. "1920x1080+0+0,1280x1024+1920+0".
 * Stock Xvfb with several screens stacks them all at the origin; one wide
 * screen with this library gives Wine monitors side by side.
 * When JOTLET_MONITORS_FILE names a file, its text stands in for
 * JOTLET_MONITORS: a process's environment cannot change once it runs, a
 * file can, so a test can take a monitor away and have Wine read it anew. */
typedef struct {
    int screen_number;
    short x_org;
    short y_org;
    short width;
    short height;
} XineramaScreenInfo;

typedef struct _XDisplay Display;
typedef unsigned long size_t;
extern void* malloc(size_t size);
extern char* getenv(const char* name);
extern int open(const char* path, int flags, ...);
extern long read(int file, void* buffer, size_t size);
extern int close(int file);

#define MAX_MONITORS 8
#define HEADS_TEXT_SIZE 512

static int readNumber(const char** text)
{
    int sign = 1, value = 0;
    if (**text == '-' || **text == '+') {
        sign = **text == '-' ? -1 : 1;
        (*text)++;
    }
    while (**text >= '0' && **text <= '9')
        value = value * 10 + (*(*text)++ - '0');
    return sign * value;
}

/* The file's text, or null when there is no file to read. */
static const char* headsFromFile(char* buffer, int size)
{
    const char* path = getenv("JOTLET_MONITORS_FILE");
    int file = path ? open(path, 0) : -1;
    long got;
    if (file < 0)
        return 0;
    got = read(file, buffer, (size_t)(size - 1));
    close(file);
    if (got <= 0)
        return 0;
    buffer[got] = 0;
    return buffer;
}

static int parseMonitors(XineramaScreenInfo* out)
{
    char buffer[HEADS_TEXT_SIZE];
    const char* text = headsFromFile(buffer, sizeof(buffer));
    int count = 0;
    if (!text)
        text = getenv("JOTLET_MONITORS");
    while (text && *text && count < MAX_MONITORS) {
        XineramaScreenInfo* m = &out[count];
        m->screen_number = count;
        m->width = (short)readNumber(&text);
        if (*text++ != 'x') break;
        m->height = (short)readNumber(&text);
        m->x_org = (short)readNumber(&text);
        m->y_org = (short)readNumber(&text);
        count++;
        if (*text != ',') break;
        text++;
    }
    return count;
}

int XineramaQueryExtension(Display* display, int* eventBase, int* errorBase)
{
    (void)display;
    *eventBase = 0;
    *errorBase = 0;
    return 1;
}

int XineramaQueryVersion(Display* display, int* major, int* minor)
{
    (void)display;
    *major = 1;
    *minor = 1;
    return 1;
}

int XineramaIsActive(Display* display)
{
    XineramaScreenInfo scratch[MAX_MONITORS];
    (void)display;
    return parseMonitors(scratch) > 0;
}

/* The caller releases the list with XFree, which is the C library's free. */
XineramaScreenInfo* XineramaQueryScreens(Display* display, int* number)
{
    XineramaScreenInfo scratch[MAX_MONITORS];
    int count = parseMonitors(scratch), i;
    XineramaScreenInfo* list;
    (void)display;
    *number = 0;
    if (count == 0)
        return 0;
    list = (XineramaScreenInfo*)malloc(sizeof(XineramaScreenInfo) * count);
    if (!list)
        return 0;
    for (i = 0; i < count; i++)
        list[i] = scratch[i];
    *number = count;
    return list;
}
