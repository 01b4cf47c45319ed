/*
 * Measures the running note against baselines taken the same way in the same run: start-up with
 * and without a memo, painting, the shell's painter, commands, file saves and reloads, and idle
 * message traffic. The note is found as the current thread's window of class "Jotlet". The
 * start-up figures start and stop the note themselves; the others need a note that is already
 * running. Baselines come from baseline.h helpers sized from the note's own window and editor
 * rectangles, and idleFigures keeps its counts in file-level state that a message hook writes.
 */
#include "notefigures.h"

#include <string.h>

#include "baseline.h"
#include "shell/standin.h"

#define TIMER_AUTOSAVE 2
// The fill window lies beside the note, never over it: a covered note would
// paint less.
#define FILL_OFFSET 400

// Enumeration callback: stores the first window whose class is exactly "Jotlet" and returns FALSE
// to end the enumeration. Longer class names are cut to 15 characters and so never match.
static BOOL CALLBACK matchNote(HWND window, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, "Jotlet") != 0)
        return TRUE;
    *(HWND*)found = window;
    return FALSE;
}

static HWND findNote()
{
    HWND note = NULL;
    EnumThreadWindows(GetCurrentThreadId(), matchNote, (LPARAM)&note);
    return note;
}

HWND startNote()
{
    if (shellBeginPlugin() != 0)
        return NULL;
    // Delivers what beginPlugin left queued before the note is looked for.
    pumpMessages();
    return findNote();
}

void stopNote()
{
    shellEndPlugin();
    pumpMessages();
}

HWND editorOf(HWND note)
{
    return FindWindowExA(note, NULL, "Edit", NULL);
}

RECT editorWithin(HWND note)
{
    RECT editor = {};
    GetWindowRect(editorOf(note), &editor);
    // Maps both corners, the RECT read as two POINTs, from screen coordinates to the note's client
    // coordinates.
    MapWindowPoints(NULL, note, (POINT*)&editor, 2);
    return editor;
}

// One start of the note, timed from beginPlugin to a visible, painted note
// (finding the window is not counted): the running note, or null (stopped)
// when it did not start and show.
static HWND timedStart(double* took)
{
    double started = nowMicros();
    int result = shellBeginPlugin();
    double begun = nowMicros();
    HWND note = findNote();
    double painting = nowMicros();
    bool shown = note && IsWindowVisible(note);
    UpdateWindow(note);
    *took = (begun - started) + (nowMicros() - painting);
    if (result == 0 && shown)
        return note;
    // A note that started but is not visible is stopped here, so the caller is never left holding
    // a running note it did not get.
    if (result == 0)
        stopNote();
    return NULL;
}

Pair startupFigures(int runs, const std::string& rcPath)
{
    Pair pair;
    // The first start of each kind loads code and fonts; it is not counted.
    for (int run = -1; run < runs; run++) {
        double took = 0;
        HWND note = timedStart(&took);
        // A failed start returns the runs gathered so far.
        if (!note)
            return pair;
        RECT window;
        GetWindowRect(note, &window);
        RECT editor = editorWithin(note);
        // The rectangles are taken while the note runs, then it is stopped before the bare
        // baselines are measured.
        stopNote();
        double bare = bareStartupOnce(window, editor);
        double layered = bareStartupOnce(window, editor, true);
        double reads = shellSettingsReads(rcPath.c_str());
        // The warm-up run still measures every baseline, so each kind gets its own uncounted first
        // start.
        if (run < 0)
            continue;
        pair.note.add(took);
        pair.baseline.add(bare);
        pair.second.add(layered + reads);
    }
    return pair;
}

Pair memoStartupFigures(int runs, const std::string& textPath, int textSize)
{
    Pair pair;
    std::string text = benchText(textSize);
    for (int run = -1; run < runs; run++) {
        // Rewritten before each start, so every run loads the same textSize bytes.
        plainWrite(textPath.c_str(), text.c_str(), (DWORD)text.size());
        double took = 0;
        HWND note = timedStart(&took);
        if (!note)
            break;
        RECT window;
        GetWindowRect(note, &window);
        RECT editor = editorWithin(note);
        // The note's own font, copied, so the bare EDIT lays the text out alike.
        LOGFONTA font = {};
        GetObjectA((HFONT)SendMessageA(editorOf(note), WM_GETFONT, 0, 0), sizeof(font), &font);
        // Checked while the note still runs. If the note did not hold the whole memo, the figures
        // end after this run's baseline is taken, and this run is not added.
        bool whole = GetWindowTextLengthA(editorOf(note)) == textSize;
        stopNote();
        // A font of the editor's own kind is made from the LOGFONT copied while the note ran, and
        // it is deleted once the baseline is done.
        HFONT copy = CreateFontIndirectA(&font);
        double bare = bareStartupWithTextOnce(window, editor, textPath.c_str(), copy);
        DeleteObject(copy);
        if (!whole)
            break;
        if (run < 0)
            continue;
        pair.note.add(took);
        pair.baseline.add(bare);
    }
    const char zero = 0;
    // The file is written back as one zero byte once the runs end, whether they finished or broke
    // off.
    plainWrite(textPath.c_str(), &zero, 1);
    return pair;
}

Pair paintFigures(HWND note, int count)
{
    Pair pair;
    RECT window;
    GetWindowRect(note, &window);
    // The plain fill takes the note's rectangle moved FILL_OFFSET to the right; the layered fill
    // takes it moved right and then down by the same amount.
    OffsetRect(&window, FILL_OFFSET, 0);
    HWND fill = createFillWindow(window);
    OffsetRect(&window, 0, FILL_OFFSET);
    HWND layered = createFillWindow(window, true);
    pumpMessages();
    // Each pass paints the note, the plain fill and the layered fill in turn; one clock reading
    // ends each span and starts the next.
    for (int i = 0; i < count; i++) {
        double started = nowMicros();
        InvalidateRect(note, NULL, TRUE);
        UpdateWindow(note);
        double between = nowMicros();
        InvalidateRect(fill, NULL, TRUE);
        UpdateWindow(fill);
        double plainDone = nowMicros();
        InvalidateRect(layered, NULL, TRUE);
        UpdateWindow(layered);
        double ended = nowMicros();
        pair.note.add(between - started);
        pair.baseline.add(plainDone - between);
        pair.second.add(ended - plainDone);
    }
    DestroyWindow(layered);
    destroyFillWindow(fill);
    return pair;
}

Samples painterFigure(HWND note, int count)
{
    Samples samples;
    RECT client;
    GetClientRect(note, &client);
    // Each sample draws a frame the size of the note's client area.
    for (int i = 0; i < count; i++)
        samples.add(painterOnce(client.right, client.bottom, STYLE_TOOLBAR));
    return samples;
}

double timedCommand(HWND note, const char* text)
{
    double started = nowMicros();
    SendMessageA(note, HOST_MSG_BROADCAST, 0, (LPARAM)text);
    double took = nowMicros() - started;
    // Pumped after the clock stops, so what the command queued is not timed but is handled before
    // the next sample.
    pumpMessages();
    return took;
}

Samples commandFigure(HWND note, const char* text, int count)
{
    Samples samples;
    for (int i = 0; i < count; i++)
        samples.add(timedCommand(note, text));
    return samples;
}

// Repeats the 78-character sentence plus CR LF, 80 bytes a line, then cuts the result to size. A
// size of 100 gives one full line and 20 bytes of the next; a size of 0 gives an empty string.
std::string benchText(int size)
{
    std::string text;
    const char line[] = "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs.";
    while ((int)text.size() < size)
        text += std::string(line, 78) + "\r\n";
    text.resize(size);
    return text;
}

static std::string folderOf(const std::string& path)
{
    // Keeps everything up to and including the last backslash; a path without one gives an empty
    // folder, because npos + 1 wraps to 0.
    return path.substr(0, path.find_last_of('\\') + 1);
}

static int editorLength(HWND note)
{
    return GetWindowTextLengthA(editorOf(note));
}

FileFigures fileFigures(HWND note, const std::string& textPath, const std::string& rcPath, int textSize, int count)
{
    FileFigures figures;
    figures.textIntact = true;
    std::string text = benchText(textSize);
    std::string folder = folderOf(textPath);
    std::string plainPath = folder + "..\\plain.txt";
    std::string flushedPath = folder + "..\\flushed.txt";
    // The shell writes of the baseline go to a file of their own, beside the
    // note's settings file and of the same size.
    std::string scratchRc = folder + "..\\baseline.rc";
    CopyFileA(rcPath.c_str(), scratchRc.c_str(), FALSE);
    std::string readBack(text.size() + 1, '\0');
    // Every file figure writes and reads textSize + 1 bytes, so the terminating zero is part of
    // each file.
    const DWORD fileSize = (DWORD)text.size() + 1; // the text and its zero

    SetWindowTextA(editorOf(note), text.c_str());
    if (editorLength(note) != textSize)
        figures.textIntact = false;
    for (int i = 0; i < count; i++) {
        double started = nowMicros();
        // Sent, not posted, so each span covers the whole handler; the autosave and then the
        // settings save are timed between consecutive clock readings.
        SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0);
        double saved = nowMicros();
        SendMessageA(note, HOST_MSG_BROADCAST, 0, (LPARAM) "@JotletSaveSettings");
        double both = nowMicros();
        figures.autosave.add(saved - started);
        figures.saveSettings.add(both - saved);
        figures.plainWrite.add(plainWrite(plainPath.c_str(), text.c_str(), fileSize));
        figures.flushedReplace.add(flushedReplace(flushedPath.c_str(), text.c_str(), fileSize));
        figures.plainRead.add(plainRead(plainPath.c_str(), &readBack[0], fileSize));
        double writes = shellSettingsWrites(scratchRc.c_str());
        // A plainWrite is added to the shell's settings writes so the baseline also covers the
        // text, as saveSettings does.
        figures.shellWrites.add(writes + plainWrite(plainPath.c_str(), text.c_str(), fileSize));
        pumpMessages();
    }

    // The bare editor sits in the fill window; it gets the note's font.
    RECT window = {700, 500, 700 + 120, 500 + 80};
    HWND holder = createFillWindow(window);
    RECT editorRect = editorWithin(note);
    HWND bare = createBareEditor(holder, editorRect);
    SendMessageA(bare, WM_SETFONT, SendMessageA(editorOf(note), WM_GETFONT, 0, 0), FALSE);
    for (int i = 0; i < count; i++) {
        // Cleared outside the span, so each timed load starts from an empty editor.
        SetWindowTextA(bare, "");
        double started = nowMicros();
        // Reads plain.txt as last written by the first loop, the same textSize + 1 bytes the note
        // saves.
        plainRead(plainPath.c_str(), &readBack[0], fileSize);
        SetWindowTextA(bare, readBack.c_str());
        figures.bareEditorLoad.add(nowMicros() - started);
        pumpMessages();
    }
    DestroyWindow(bare);
    destroyFillWindow(holder);

    for (int i = 0; i < count; i++) {
        double started = nowMicros();
        SendMessageA(note, HOST_MSG_BROADCAST, 0, (LPARAM) "@JotletReloadSettings");
        figures.reloadFull.add(nowMicros() - started);
        if (editorLength(note) != textSize)
            figures.textIntact = false;
        pumpMessages();
    }

    const char zero = 0;
    // Cut to one zero byte before the empty reloads, and it stays that way after the function
    // returns.
    plainWrite(textPath.c_str(), &zero, 1);
    for (int i = 0; i < count; i++) {
        double started = nowMicros();
        SendMessageA(note, HOST_MSG_BROADCAST, 0, (LPARAM) "@JotletReloadSettings");
        figures.reloadEmpty.add(nowMicros() - started);
        pumpMessages();
    }
    DeleteFileA(plainPath.c_str());
    DeleteFileA(flushedPath.c_str());
    DeleteFileA(scratchRc.c_str());
    return figures;
}

// The hook callback has no context argument, so the watched window, the counts and the hook handle
// live at file level, one set for the single window being counted.
static HWND idleWatched;
static IdleFigures idleCount;
static HHOOK idleHook;

static LRESULT CALLBACK countTaken(int code, WPARAM removal, LPARAM lParam)
{
    const MSG* message = (const MSG*)lParam;
    // Counts only messages removed from the queue. A message peeked without PM_REMOVE reaches the
    // hook again when it is taken, and would otherwise count twice.
    if (code == HC_ACTION && removal == PM_REMOVE && message->hwnd &&
        (message->hwnd == idleWatched || IsChild(idleWatched, message->hwnd))) {
        if (message->message == WM_TIMER)
            idleCount.timerMessages++;
        else
            idleCount.otherMessages++;
    }
    return CallNextHookEx(idleHook, code, removal, lParam);
}

IdleFigures idleFigures(HWND watched, int ms)
{
    idleWatched = watched;
    idleCount = IdleFigures();
    idleHook = SetWindowsHookExA(WH_GETMESSAGE, countTaken, NULL, GetCurrentThreadId());
    double thread = threadCpuMicros();
    double process = processCpuMicros();
    pumpFor(ms);
    idleCount.threadCpu = threadCpuMicros() - thread;
    idleCount.processCpu = processCpuMicros() - process;
    UnhookWindowsHookEx(idleHook);
    // A hook that failed to install marks both counts as -1; the CPU times are still measured.
    if (!idleHook)
        idleCount.timerMessages = idleCount.otherMessages = -1;
    return idleCount;
}
