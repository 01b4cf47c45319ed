/*
 * Measures the plain versions of the work the bench compares the note against: a bare popup with
 * an EDIT child that is created, shown and torn down; a solid-filled popup kept open for message
 * timings; plain and flushed file transfers; the settings calls through the shell; one style
 * gradient; and a bare EDIT child. Timed functions return microseconds between two nowMicros
 * calls, or -1 when the work did not complete. Each window helper registers its class when it
 * creates a window, and unregisters the class and pumps messages when it tears down, so the queue
 * is empty before the next sample.
 */
#include "baseline.h"

#include <string.h>

#include <string>

#include "host/blackbox.h"
#include "timing.h"

#define BARE_CLASS "JotletBenchBare"
#define FILL_CLASS "JotletBenchFill"
#define POPUP_STYLE (WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)
#define EDITOR_STYLE (WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL)

// The span starts before RegisterClassA, so it counts class registration, both creations, the
// optional file load, and the first show and synchronous paint. Teardown falls outside the span.
static double bareStartup(const RECT& window, const RECT& editor, bool layered, const char* textPath, HFONT font)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    double started = nowMicros();
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof(windowClass));
    // With DefWindowProcA as the procedure, the popup draws nothing but its white class brush on
    // erase.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = BARE_CLASS;
    RegisterClassA(&windowClass);
    HWND popup =
        CreateWindowExA(WS_EX_TOOLWINDOW | (layered ? WS_EX_LAYERED : 0), BARE_CLASS, NULL, POPUP_STYLE, window.left,
                        window.top, window.right - window.left, window.bottom - window.top, NULL, NULL, instance, NULL);
    HWND edit = CreateWindowExA(0, "EDIT", NULL, EDITOR_STYLE, editor.left, editor.top, editor.right - editor.left,
                                editor.bottom - editor.top, popup, NULL, instance, NULL);
    // The font is set without a redraw (FALSE) because nothing is shown yet.
    if (textPath) {
        SendMessageA(edit, WM_SETFONT, (WPARAM)font, FALSE);
        // The buffer is static, so it stays off the stack and is reused across calls. At most
        // 32768 bytes are read, which leaves one byte for the terminator, and a longer file is cut
        // at that size.
        static char text[32768 + 1];
        HANDLE file = CreateFileA(textPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        DWORD got = 0;
        if (file != INVALID_HANDLE_VALUE) {
            ReadFile(file, text, sizeof(text) - 1, &got, NULL);
            CloseHandle(file);
        }
        // If the open fails, got stays 0 and the EDIT receives an empty string.
        text[got] = 0;
        SetWindowTextA(edit, text);
    }
    // A layered window is not drawn until its attributes are set, and alpha 255 makes it fully
    // opaque.
    if (layered)
        SetLayeredWindowAttributes(popup, 0, 255, LWA_ALPHA);
    ShowWindow(popup, SW_SHOW);
    UpdateWindow(popup);
    // The sample counts only if the popup actually became visible. Otherwise the result is -1.
    double took = IsWindowVisible(popup) ? nowMicros() - started : -1;
    DestroyWindow(popup);
    // Unregistering means the next call registers the class afresh, so registration is timed every
    // time.
    UnregisterClassA(BARE_CLASS, instance);
    pumpMessages();
    return took;
}

double bareStartupOnce(const RECT& window, const RECT& editor, bool layered)
{
    return bareStartup(window, editor, layered, NULL, NULL);
}

double bareStartupWithTextOnce(const RECT& window, const RECT& editor, const char* textPath, HFONT font)
{
    return bareStartup(window, editor, false, textPath, font);
}

// The brush is created once by the first createFillWindow and shared by every fill window for the
// rest of the process.
static HBRUSH fillBrush;

// WM_PAINT fills the whole client rectangle with fillBrush, and every other message goes to
// DefWindowProcA.
static LRESULT CALLBACK fillProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, fillBrush);
    EndPaint(window, &paint);
    return 0;
}

// The class has no background brush, so erasing does nothing and all the drawing happens in
// fillProc. Pair each call with destroyFillWindow, which unregisters the class.
HWND createFillWindow(const RECT& window, bool layered)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.lpfnWndProc = fillProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = FILL_CLASS;
    RegisterClassA(&windowClass);
    if (!fillBrush)
        fillBrush = CreateSolidBrush(RGB(0x40, 0x80, 0xC0));
    HWND created =
        CreateWindowExA(WS_EX_TOOLWINDOW | (layered ? WS_EX_LAYERED : 0), FILL_CLASS, NULL, POPUP_STYLE, window.left,
                        window.top, window.right - window.left, window.bottom - window.top, NULL, NULL, instance, NULL);
    if (layered)
        SetLayeredWindowAttributes(created, 0, 255, LWA_ALPHA);
    // SW_SHOWNOACTIVATE leaves activation where it was, so the note keeps the focus.
    ShowWindow(created, SW_SHOWNOACTIVATE);
    // UpdateWindow sends the first WM_PAINT synchronously, so the window is painted by the time
    // this returns.
    UpdateWindow(created);
    return created;
}

void destroyFillWindow(HWND window)
{
    DestroyWindow(window);
    // The class can only be unregistered once no fill window is left.
    UnregisterClassA(FILL_CLASS, GetModuleHandleA(NULL));
    pumpMessages();
}

// The span covers the open, the write and the close. CREATE_ALWAYS truncates any existing file. A
// failed open returns -1 before any time is taken, and so does a short write.
double plainWrite(const char* path, const void* data, DWORD size)
{
    double started = nowMicros();
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD written = 0;
    BOOL ok = WriteFile(file, data, size, &written, NULL);
    CloseHandle(file);
    double took = nowMicros() - started;
    return ok && written == size ? took : -1;
}

// The result is -1 unless exactly size bytes arrive. For example, asking for 101 bytes from a
// 100-byte file gives -1. Share mode 0 means another open handle makes the open fail.
double plainRead(const char* path, void* buffer, DWORD size)
{
    double started = nowMicros();
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD got = 0;
    BOOL ok = ReadFile(file, buffer, size, &got, NULL);
    CloseHandle(file);
    double took = nowMicros() - started;
    return ok && got == size ? took : -1;
}

// The temporary file is the target's name plus ".new", so "memo.txt" is written first as
// "memo.txt.new". The span starts after the name is built.
double flushedReplace(const char* path, const void* data, DWORD size)
{
    std::string temporary = std::string(path) + ".new";
    double started = nowMicros();
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD written = 0;
    // Because of short-circuit evaluation, a failed write skips the flush. The flush puts the data
    // on disk before the move.
    BOOL ok = WriteFile(file, data, size, &written, NULL) && FlushFileBuffers(file);
    CloseHandle(file);
    // The move is skipped if writing or flushing failed. MOVEFILE_WRITE_THROUGH makes the call
    // return only once the move itself has been flushed.
    ok = ok && MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    double took = nowMicros() - started;
    return ok && written == size ? took : -1;
}

// The tables hold 9 integer, 11 boolean and 2 colour keys. Together with the font string, that
// gives the 23 calls.
static const char* const intKeys[] = {
    "jotlet.x:",          "jotlet.y:",     "jotlet.width:",     "jotlet.height:",           "jotlet.edgeSize:",
    "jotlet.fontHeight:", "jotlet.alpha:", "jotlet.styleType:", "jotlet.saveInterval(sec):"};
static const char* const boolKeys[] = {
    "jotlet.alwaysontop:", "jotlet.transparency:", "jotlet.snapWindow:", "jotlet.pluginToggle:",
    "jotlet.inSlit:",      "jotlet.showBorder:",   "jotlet.showScroll:", "jotlet.lockPos:",
    "jotlet.wordWrap:",    "jotlet.autoHide:",     "jotlet.autoSave:"};
static const char* const colorKeys[] = {"jotlet.fontColor:", "jotlet.backColor:"};

// The values read are thrown away. Only the time for the 23 separate lookups in the rc file
// counts.
double shellSettingsReads(const char* rcPath)
{
    double started = nowMicros();
    for (const char* key : intKeys)
        ReadInt(rcPath, key, 10);
    for (const char* key : boolKeys)
        ReadBool(rcPath, key, false);
    for (const char* key : colorKeys)
        ReadColor(rcPath, key, "#000000");
    ReadString(rcPath, "jotlet.font:", "Tahoma");
    return nowMicros() - started;
}

double shellSettingsWrites(const char* rcPath)
{
    double started = nowMicros();
    for (const char* key : intKeys)
        WriteInt(rcPath, key, 10);
    for (const char* key : boolKeys)
        WriteBool(rcPath, key, false);
    for (const char* key : colorKeys)
        WriteColor(rcPath, key, RGB(0, 0, 0));
    WriteString(rcPath, "jotlet.font:", "Tahoma");
    return nowMicros() - started;
}

// The style is copied into a local before timing starts. Getting and releasing the screen DC are
// outside the span, while creating the DC and bitmap, painting the gradient and cleaning up are
// inside it.
double painterOnce(int width, int height, int styleIndex)
{
    StyleItem style;
    memcpy(&style, GetSettingPtr(styleIndex), sizeof(style));
    HDC screen = GetDC(NULL);
    double started = nowMicros();
    HDC memory = CreateCompatibleDC(NULL);
    // The bitmap is made compatible with the screen DC, not with the new memory DC, which would
    // give a monochrome bitmap.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT rect = {0, 0, width, height};
    MakeStyleGradient(memory, &rect, &style, true);
    // The original bitmap is put back first, because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    double took = nowMicros() - started;
    ReleaseDC(NULL, screen);
    return took;
}

// No font is set here. Callers send WM_SETFONT themselves.
HWND createBareEditor(HWND parent, const RECT& editor, bool unicode)
{
    if (unicode)
        return CreateWindowExW(0, L"EDIT", NULL, EDITOR_STYLE, editor.left, editor.top, editor.right - editor.left,
                               editor.bottom - editor.top, parent, NULL, GetModuleHandleA(NULL), NULL);
    return CreateWindowExA(0, "EDIT", NULL, EDITOR_STYLE, editor.left, editor.top, editor.right - editor.left,
                           editor.bottom - editor.top, parent, NULL, GetModuleHandleA(NULL), NULL);
}
