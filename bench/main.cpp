// The benchmark program. It stands in for the shell exactly as the e2e
// program does (it is named blackbox.exe and carries the stand-in's objects),
// loads the real jotlet.dll from a scratch folder of its own, measures each
// figure next to a baseline measured the same way in the same run, and prints
// one table. It asserts nothing: the goals are printed beside the figures.
//
//   blackbox.exe [--runs N] [--repeats N] [--saves N] [--idle-seconds N]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "baseline.h"
#include "commandfigures.h"
#include "findfigures.h"
#include "footprint.h"
#include "growthfigures.h"
#include "jotfigures.h"
#include "mergefigures.h"
#include "historyfigures.h"
#include "notefigures.h"
#include "savetick.h"
#include "shell/standin.h"
#include "table.h"
#include "textforms.h"

#define TEXT_SIZE 32766 // the longest text that survives a save and a load whole
#define DLL_SIZE_GOAL 65536
#define MERGE_GOAL 20000 // microseconds
#define SAVE_TICK_GOAL 1.05 // the checks before a save cost at most 5% of it
#define CAPTURE_TICK_GOAL 1.1 // moving the old file aside and comparing it: at most 10% more

// What a row that finds the memo cut means, whichever block adds it.
static const char* const lostText = "The editor did not keep the whole memo: text would be lost.";

// Defaults used when a flag is absent; readOptions only ever stores values of at least 1.
struct Options {
    int runs = 30;        // start-ups
    int repeats = 2000;   // paints and commands
    int fileRepeats = 50; // saves and loads
    int idleSeconds = 10;
};

// Takes flag and value pairs in any order, a later copy of a flag overwriting an earlier one. It
// returns false on an unknown flag, a flag with no value after it, or a value atoi reads as zero
// or less, so text such as "x" fails too.
static bool readOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; i++) {
        int* target = NULL;
        if (strcmp(argv[i], "--runs") == 0)
            target = &options->runs;
        else if (strcmp(argv[i], "--repeats") == 0)
            target = &options->repeats;
        else if (strcmp(argv[i], "--saves") == 0)
            target = &options->fileRepeats;
        else if (strcmp(argv[i], "--idle-seconds") == 0)
            target = &options->idleSeconds;
        if (!target || i + 1 >= argc || atoi(argv[i + 1]) <= 0)
            return false;
        *target = atoi(argv[++i]);
    }
    // An odd count is rounded up: 2001 becomes 2002, and an even count is left as it is.
    options->repeats += options->repeats % 2; // toggles come back to where they started
    return true;
}

// Keeps the module path up to and including its last backslash; with no backslash, npos + 1 wraps
// to 0 and the result is empty.
static std::string exeFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The result of CreateDirectoryA is ignored, so a folder left by an earlier run is reused; the
// returned path always ends in a backslash, ready for names to be appended.
static std::string makeFolder(const std::string& path)
{
    CreateDirectoryA(path.c_str(), NULL);
    return path + "\\";
}

// ---- the figures ----

static void paintRows(const Options& options, HWND note)
{
    beginBlock("paints (" + std::to_string(options.repeats) + ")");
    // One call yields the note's samples and two baselines: a plain FillRect window and the same
    // window made layered and opaque.
    Pair paint = paintFigures(note, options.repeats);
    static const char* const slowPaint =
        "Uncovering, moving or restyling the note repaints it more slowly than a plain window.";
    addTimed("One paint (InvalidateRect + UpdateWindow); baseline: a window whose WM_PAINT is one FillRect",
             paint.note, paint.baseline, 2.0, 0, slowPaint);
    addTimed("One paint; baseline: the FillRect window, layered and opaque like the note", paint.note, paint.second,
             2.0, 0, slowPaint);
    addTimed("The shell's painter alone (MakeStyleGradient); baseline: a window whose WM_PAINT is one FillRect",
             painterFigure(note, options.repeats), paint.baseline, 0, 0);
}

// Each command against the same kind of work done plainly; the goal is a
// ratio to that floor.
#define COMMAND_GOAL 1.5

// Every row here compares a command with the plainest same work measured by the same helper in the
// same loop, against the ratio COMMAND_GOAL.
static void commandRows(const Options& options, HWND note)
{
    beginBlock("commands and menu refreshes (" + std::to_string(options.repeats) + " each)");
    static const char* const slowCommand =
        "Changing this setting from the menu or a key takes longer than moving a plain window.";
    static const char* const plainResize = "MoveWindow of a layered popup of the same sizes and of its EDIT child";
    CommandFigures edge = edgeSizeFigures(note, options.repeats);
    addTimed("@JotletEdgeSize 5 and 4 in turn; baseline: MoveWindow of an EDIT child of the editor's size, inset 5 "
             "and 4 in turn",
             edge.note, edge.floor, COMMAND_GOAL, 0, slowCommand);
    CommandFigures width = sizeCommandFigures(note, true, options.repeats);
    addTimed(std::string("@JotletWidthSize one pixel wider and back; baseline: ") + plainResize, width.note,
             width.floor, COMMAND_GOAL, 0, slowCommand);
    CommandFigures height = sizeCommandFigures(note, false, options.repeats);
    addTimed(std::string("@JotletHeightSize one pixel taller and back; baseline: ") + plainResize, height.note,
             height.floor, COMMAND_GOAL, 0, slowCommand);
    static const char* const slowMenu = "The menu follows a change more slowly than a plain rebuild of it.";
    static const char* const plainMenu =
        "the same menu tree rebuilt through the shell (DelMenu, 6 menus, ShowMenu); an open menu shows it too";
    CommandFigures closed = menuRefreshFigures(note, false, options.repeats);
    addTimed(std::string("Menu refresh (@JotletSnapToEdge), menu closed; baseline: ") + plainMenu, closed.note,
             closed.floor, COMMAND_GOAL, 0, slowMenu);
    // The open menu is measured on a fifth of the repeats, doubled after the division so the count
    // stays even: 2000 gives 2000 / 10 * 2 = 400, and 2002 gives 200 * 2 = 400.
    CommandFigures open = menuRefreshFigures(note, true, options.repeats / 10 * 2);
    addTimed(std::string("Menu refresh, menu open; baseline: ") + plainMenu, open.note, open.floor, COMMAND_GOAL, 0,
             slowMenu);
}

// Jotting from anywhere: the key's command at most 1.5 times showing and
// focusing a bare window, a line from a script at most 1.3 times adding it to
// a bare EDIT and saving the same way.
#define TOGGLE_GOAL 1.5
#define APPEND_GOAL 1.3
#define APPEND_MEMO_BYTES 30000

// Opens no block of its own, so its rows print under the commands block. Toggle and append run
// fileRepeats times, since each round moves windows or writes a file; the command for another copy
// runs the full repeats.
static void jotRows(const Options& options, HWND note, const std::string& scratch)
{
    CommandFigures hidden = toggleFigures(note, false, options.fileRepeats);
    addTimed("\"@JotletToggle\" from a hidden note; baseline: ShowWindow + SetForegroundWindow + SetFocus of a bare "
             "popup with an EDIT",
             hidden.note, hidden.floor, TOGGLE_GOAL, 0);
    // toggleFigures puts the note back at its place and shows it before it returns, so this run
    // starts from the same note as the one above.
    CommandFigures tucked = toggleFigures(note, true, options.fileRepeats);
    addTimed("\"@JotletToggle\" from a note tucked away by auto-hide; baseline: the same", tucked.note, tucked.floor,
             TOGGLE_GOAL, 0);
    // The floor saves to its own file in the scratch folder, never to the note's jotlet.txt.
    CommandFigures append = appendFigures(note, APPEND_MEMO_BYTES, scratch + "append-floor.txt", options.fileRepeats);
    addTimed("\"@JotletAppend\" of one line to a 30,000-byte memo, saved; baseline: EM_SETSEL + EM_REPLACESEL at the "
             "end of a bare Unicode EDIT in the note's font + the same save (write, flush, move over)",
             append.note, append.floor, APPEND_GOAL, 0);
    CommandFigures other = otherCopyFigures(note, options.repeats);
    addTimed("A command for another copy (\"@ShoppingOnTop\"); baseline: the same message to a window that passes it "
             "to DefWindowProcA",
             other.note, other.floor, 0, 0);
}

// The undo log reads the editor's text and compares it with its copy on
// every change: typing may take at most this much longer than a bare EDIT.
#define TYPING_GOAL 1.1

// The memo at three sizes: 1 KB, 8 KB and 32 KB, the last one short of the
// most the note keeps so that it can still be saved with one more character.
static void growthRows(const Options& options, HWND note, const std::string& textPath)
{
    // 32000 stays below TEXT_SIZE, the largest text this program treats as surviving a save and a
    // load.
    const int sizes[] = {1024, 8192, 32000};
    // Keys are typed a tenth as often as commands are sent: 2000 repeats give 200 keys per size.
    const int typingCount = options.repeats / 10;
    beginBlock("the memo at 1, 8 and 32 KB (" + std::to_string(options.fileRepeats) + " loads and saves, " +
               std::to_string(typingCount) + " keys each)");
    for (int size : sizes) {
        GrowthFigures growth = growthFigures(note, textPath, size, options.fileRepeats, typingCount);
        char label[200];
        snprintf(label, sizeof(label),
                 "Load of a memo of %d bytes (a reload minus a reload of no text); "
                 "baseline: ReadFile + SetWindowTextA into a bare EDIT",
                 size);
        addTimed(label, growth.load, growth.loadFloor, 0, 0);
        snprintf(label, sizeof(label),
                 "Save of a memo of %d bytes (autosave tick after a change); baseline: "
                 "GetWindowTextA of a bare EDIT + write, flush, move over",
                 size);
        addTimed(label, growth.save, growth.saveFloor, 0, 0);
        if (!growth.intact)
            addRow({"Text of " + std::to_string(size) + " bytes kept whole by the editor", "no", "-", "-", "yes", "no",
                    "", lostText});
        int typedAt = size;
        // growth.keyLimit comes from the same run, so the check follows the editor's real limit
        // rather than a fixed number.
        if (size >= growth.keyLimit) {
            // A full editor refuses the key; the figure is taken just short of it.
            snprintf(label, sizeof(label), "A typed key, memo of %d bytes", size);
            addRow({label, "refused: the editor takes " + std::to_string(growth.keyLimit) + " characters", "-", "-",
                    "-", "-"});
            // Re-measures only typing, one character short of the limit, by passing 0 loads and
            // saves; the new figures replace the old, whose load and save rows are already added.
            typedAt = growth.keyLimit - 1;
            growth = growthFigures(note, textPath, typedAt, 0, typingCount);
        }
        snprintf(label, sizeof(label),
                 "A typed key at the end of a memo of %d bytes (with its undo step and repaint); "
                 "baseline: the same key in a bare EDIT holding the same text",
                 typedAt);
        addTimed(label, growth.typing, growth.typingFloor, TYPING_GOAL, 0,
                 "Each key costs more than in a plain text box (its undo step and the size check): on a slow "
                 "machine typing lags sooner.");
    }
}

static void fileRows(const Options& options, HWND note, const std::string& textPath, const std::string& rcPath)
{
    beginBlock("saves and loads of 32,766 bytes (" + std::to_string(options.fileRepeats) + " each)");
    // A single fileFigures call supplies every row of this block, so all of them share one run of
    // the note and one text size.
    FileFigures files = fileFigures(note, textPath, rcPath, TEXT_SIZE, options.fileRepeats);
    addTimed("Save of 32,766 bytes (autosave tick); baseline: CreateFile + WriteFile", files.autosave,
             files.plainWrite, 0, 0);
    addTimed("Save of 32,766 bytes; baseline: write, flush, move over", files.autosave, files.flushedReplace, 0, 0);
    addTimed("@JotletSaveSettings (23 keys and the text); baseline: CreateFile + WriteFile", files.saveSettings,
             files.plainWrite, 0, 0);
    addTimed("@JotletSaveSettings; baseline: the 23 settings writes through the shell + CreateFile + WriteFile",
             files.saveSettings, files.shellWrites, 0, 0);
    addTimed("@JotletReloadSettings with 32,766 bytes; baseline: CreateFile + ReadFile", files.reloadFull,
             files.plainRead, 0, 0);
    Samples share;
    // A single sample made of two medians: a full reload at 900 µs and an empty one at 600 µs give
    // a load share of 300 µs.
    share.add(files.reloadFull.median() - files.reloadEmpty.median());
    addTimed("The load's share of it (a reload minus a reload of no text); baseline: CreateFile + ReadFile", share,
             files.plainRead, 0, 0);
    addTimed("The load's share; baseline: CreateFile + ReadFile + SetWindowTextA into a bare EDIT", share,
             files.bareEditorLoad, 0, 0);
    // Added only when the editor cut the text, with "yes" as the goal and "no" as the outcome.
    if (!files.textIntact)
        addRow({"Text of 32,766 bytes kept whole by the editor", "no", "-", "-", "yes", "no", "", lostText});
}

// The autosave tick now looks at jotlet.txt before it writes; the goal is
// that this costs next to nothing beside the save itself.
static void saveTickRows(const Options& options, HWND note, const std::string& textPath)
{
    // Each size gets three rows: an unchanged tick, a tick after typing, and a tick that also
    // moves the old file aside and compares it.
    static const int sizes[] = {TEXT_SIZE, 1000};
    beginBlock("autosave ticks (" + std::to_string(options.fileRepeats) + " each)");
    static const char* const plainSave = "GetWindowTextA + write, flush, move over: the save without the checks for "
                                         "outside edits";
    static const char* const costlyChecks =
        "The checks for another program's edits cost more than 5% of a save: a little more disk time at each save "
        "interval.";
    for (int size : sizes) {
        SaveTickFigures ticks = saveTickFigures(note, textPath, size, options.fileRepeats);
        // Only two sizes are listed, so anything other than TEXT_SIZE is labelled as the
        // 1,000-byte case.
        std::string bytes = size == TEXT_SIZE ? "32,766 bytes" : "1,000 bytes";
        addTimed("Autosave tick, nothing typed, " + bytes + "; baseline: " + plainSave, ticks.unchanged,
                 ticks.unchangedBaseline, SAVE_TICK_GOAL, 0, costlyChecks);
        addTimed("Autosave tick after typing, " + bytes + "; baseline: " + plainSave, ticks.typed, ticks.typedBaseline,
                 SAVE_TICK_GOAL, 0, costlyChecks);
        // This row's baseline is the previous tick of the same kind, not the plain save, so its
        // goal measures only what the capture adds.
        addTimed("Autosave tick after typing, " + bytes +
                     ", old file moved aside and compared; baseline: the tick before (look, text, write, flush, "
                     "move over, look)",
                 ticks.typedCapture, ticks.typedLastTick, CAPTURE_TICK_GOAL, 0,
                 "Moving the old file aside and comparing it costs more than 10% of a tick: a little more disk time "
                 "at each save interval.");
    }
}

// Two notes on one file: the merge an autosave tick makes when the file and
// the editor both changed.
static void mergeRows(const Options& options)
{
    // Needs no note: the merge works on texts alone, repeated fileRepeats times.
    MergeFigures figures = mergeFigures(options.fileRepeats);
    addTimed("Merge of two texts of " + std::to_string(figures.units) +
                 " characters, each changed at both ends; baseline: the three texts copied once",
             figures.merge, figures.baseline, 0, MERGE_GOAL,
             "Merging two notes' changes takes long enough to be felt at a save.");
    // A merge that lost either side's changes is shown as its own failing row beside the timing.
    if (!figures.clean)
        addRow({"The merge took both sides' changes", "no", "-", "-", "yes", "no"});
}

// A memo of 32 KB stored as ANSI and one stored as UTF-8, against the ANSI
// note's load and save of the ASCII one; the UTF-8 one also against a bare
// Unicode EDIT doing the plainest same work.
static void textFormRows(const Options& options, HWND note, const std::string& textPath)
{
    const int memoBytes = 32000;
    // The ASCII text serves twice: as the first form and as the reference every form's ANSI
    // baseline loads and saves.
    const std::wstring ascii = asciiMemo(memoBytes);
    struct Form {
        const char* name;
        std::wstring text;
        double goal;
    } forms[] = {
        {"ASCII text (stored as ANSI)", ascii, 1.5},
        {"mixed text (stored as UTF-8)", mixedMemo(memoBytes), 0},
    };
    char label[240];
    beginBlock("a 32 KB memo stored as ANSI and as UTF-8 (" + std::to_string(options.fileRepeats) + " each)");
    for (const Form& form : forms) {
        // ascii is passed as the reference, so the mixed form is measured against the ANSI note
        // doing the ASCII text.
        TextFormFigures figures = textFormFigures(note, textPath, form.text, ascii, options.fileRepeats);
        snprintf(label, sizeof(label),
                 "Load of a 32 KB %s, %d bytes (a tick taking in an outside write); "
                 "baseline: the ANSI note's ReadFile + SetWindowTextA of the ASCII text",
                 form.name, figures.storedBytes);
        addTimed(label, figures.load, figures.ansiLoad, form.goal, 0,
                 "Taking in a plain-text memo that another program wrote is slower than the note was before it "
                 "stored Unicode text.");
        snprintf(label, sizeof(label),
                 "Save of a 32 KB %s (autosave tick); baseline: the ANSI note's "
                 "GetWindowTextA + write, flush, move over of the ASCII text",
                 form.name);
        addTimed(label, figures.save, figures.ansiSave, form.goal, 0,
                 "Saving a plain-text memo is slower than the note was before it stored Unicode text.");
        // Only the mixed form has a goal of 0, so only it gets the two extra rows against a bare
        // Unicode EDIT.
        if (form.goal == 0) {
            addTimed("Load of the mixed text; baseline: ReadFile + UTF-8 to UTF-16 + SetWindowTextW into a bare "
                     "Unicode EDIT",
                     figures.load, figures.unicodeLoad, 0, 0);
            addTimed("Save of the mixed text; baseline: GetWindowTextW + UTF-16 to UTF-8 of a bare Unicode EDIT + "
                     "write, flush, move over",
                     figures.save, figures.unicodeSave, 0, 0);
        }
        if (!figures.intact)
            addRow({std::string("The 32 KB ") + form.name + " kept whole by the editor", "no", "-", "-", "yes", "no",
                    "", lostText});
    }
}

// Find Next (F3) over a 32 KB memo whose only match is at its end.
#define FIND_GOAL_MICROS 2000
#define FIND_GOAL_RATIO 1.5

static void findRows(const Options& options, HWND note)
{
    // Searches a 32,000-byte memo a tenth of repeats times; the match sits at the end, so each
    // search crosses the whole text.
    FindFigures find = findFigures(note, 32000, options.repeats / 10);
    // Without a selected match the timings would measure a failed search, so only a failing row is
    // added.
    if (!find.found) {
        addRow({"Find Next over a 32 KB memo", "the match was not selected", "-", "-", "-", "no"});
        return;
    }
    addTimed("Find Next (F3) over a 32,000-byte memo, the match at its end; goal in time", find.note, find.baseline, 0,
             FIND_GOAL_MICROS);
    // The same samples as the row above, judged now by ratio to the wcsstr floor rather than by
    // time.
    addTimed("Find Next over 32,000 bytes; baseline: wcsstr over the same text + EM_SETSEL + EM_SCROLLCARET", find.note,
             find.baseline, FIND_GOAL_RATIO, 0);
}

// Earlier texts: a snapshot is one more copy of the file beside the save;
// the menu's list is read when the menu pops up, never at a refresh or a
// start.
#define SNAPSHOT_TICK_GOAL 2.1
#define HISTORY_REFRESH_GOAL 1.2
#define HISTORY_POPUP_GOAL_MICROS 5000
#define HISTORY_STARTUP_GOAL 1.05
#define HISTORY_FILES 80

// The order matters: menu figures on the running note, then a stop, a run of start-ups, a new
// start and the tick figures. The note handle can change on the way, so the new one is returned,
// or null if the note did not start again.
static HWND historyRows(const Options& options, HWND note, const std::string& historyFolder, const Pair& startup,
                        const std::string& rcPath, const std::string& textPath)
{
    HistoryFigures figures;
    // 80 history files and a tenth of repeats per figure: 200 samples at the default 2000.
    menuHistoryFigures(note, historyFolder, HISTORY_FILES, options.repeats / 10, &figures);
    addTimed("Menu refresh (\"@JotletSnapToEdge\"), menu closed, 80 earlier texts; baseline: the same with none",
             figures.refreshMany, figures.refreshNone, HISTORY_REFRESH_GOAL, 0,
             "A menu left open follows changes more slowly when the note has kept many earlier texts.");
    addTimed("Menu popup, 80 earlier texts (15 listed); baseline: the popup with none", figures.popupMany,
             figures.popupNone, 0, 0);
    Samples extra;
    // A single sample, the popup's median with 80 files less its median with none, judged against
    // 5000 µs.
    extra.add(figures.popupMany.median() - figures.popupNone.median());
    addTimed("What 80 earlier texts add to the popup; baseline: the popup with none", extra, figures.popupNone, 0,
             HISTORY_POPUP_GOAL_MICROS,
             "The menu opens later when the note has kept many earlier texts.");

    stopNote();
    // The start-up above found no jotlet.txt; the rows since left a full one.
    DeleteFileA(textPath.c_str());
    // The baseline is the start-up measured at the top of main, taken before any history file
    // existed, since main empties the history folder first.
    Pair withHistory = startupFigures(options.runs, rcPath);
    addTimed("Start-up, 80 earlier texts in the history folder; baseline: the start-up above, with none",
             withHistory.note, startup.note, HISTORY_STARTUP_GOAL, 0,
             "Earlier texts on disk make the note slower to appear.");
    note = startNote();
    if (!note)
        return NULL;

    // tickHistoryFigures stops and starts the note for each sample, so its returned handle
    // replaces the old one and may be null.
    note = tickHistoryFigures(note, TEXT_SIZE, options.fileRepeats, &figures);
    addTimed("Autosave tick of 32,766 bytes that takes a snapshot (a run's first changing save); baseline: the "
             "next changing tick of the run, which takes none",
             figures.snapshotTick, figures.plainTick, SNAPSHOT_TICK_GOAL, 0,
             "A save that keeps an earlier text costs more than one more write of the file.");
    return note;
}

static void idleRows(const Options& options, HWND note)
{
    beginBlock("idle, " + std::to_string(options.idleSeconds) + " s for a bare window and " +
               std::to_string(options.idleSeconds) + " s for the note");
    RECT window = {700, 500, 820, 580};
    // The bare window is measured first and destroyed before the note is measured, so the two
    // never idle side by side.
    HWND bare = createFillWindow(window);
    // One second of pumping before each measurement lets the queue settle after the window is
    // created.
    pumpFor(1000);
    IdleFigures base = idleFigures(bare, options.idleSeconds * 1000);
    destroyFillWindow(bare);
    pumpFor(1000); // the note's start-up timer has long decided; this only settles the queue
    IdleFigures idle = idleFigures(note, options.idleSeconds * 1000);

    char label[128];
    static const char* const bareIdle = "a bare window, idle as long, with the same message pump";
    snprintf(label, sizeof(label), "Idle %d s, autosave off: WM_TIMER messages to the note", options.idleSeconds);
    addRow({label, std::to_string(idle.timerMessages), std::to_string(base.timerMessages), "-", "0",
            yesNo(idle.timerMessages == 0), bareIdle, "The note wakes up while nothing happens: a little CPU and battery."});
    snprintf(label, sizeof(label), "Idle %d s: other queued messages to the note and editor", options.idleSeconds);
    addRow({label, std::to_string(idle.otherMessages), std::to_string(base.otherMessages), "-", "-", "-", bareIdle});
    snprintf(label, sizeof(label), "Idle %d s: CPU time of the thread", options.idleSeconds);
    // CPU times are divided by 1000 for the millisecond column; the goal holds only when the
    // note's thread used no more than the bare window's.
    addRow({label, format("%.1f ms", idle.threadCpu / 1000), format("%.1f ms", base.threadCpu / 1000),
            ratioOf(idle.threadCpu, base.threadCpu), "none measurable (<= baseline)",
            yesNo(idle.threadCpu <= base.threadCpu), bareIdle, "The note uses CPU time while nothing happens."});
    snprintf(label, sizeof(label), "Idle %d s: CPU time of the process", options.idleSeconds);
    addRow({label, format("%.1f ms", idle.processCpu / 1000), format("%.1f ms", base.processCpu / 1000),
            ratioOf(idle.processCpu, base.processCpu), "-", "-", bareIdle});
}

static void footprintRows(const std::string& dllPath, HWND note)
{
    beginBlock("footprint");
    long long size = fileSize(dllPath);
    // The ratio column shows how much of the budget is used: 49,152 bytes gives 0.75; the goal
    // needs a size that is not negative and below 65,536.
    addRow({"jotlet.dll size", std::to_string(size) + " bytes", "-",
            format("%.2f of the goal", (double)size / DLL_SIZE_GOAL), "< 65,536 bytes",
            yesNo(size >= 0 && size < DLL_SIZE_GOAL), "", "The plugin has grown past its size budget."});
    std::string names;
    bool allowed = true;
    std::vector<ImportedModule> imports = importsOf(shellPluginModule());
    for (const ImportedModule& module : imports) {
        names += (names.empty() ? "" : ", ") + module.name + " (" + std::to_string(module.functions) + ")";
        // Every imported module must pass isSystemOrShell; with no imports at all the row also
        // fails, as allowed alone would be true.
        allowed = allowed && isSystemOrShell(module.name);
    }
    addRow({"Imported modules (functions)", names, "-", "-", "system libraries and blackbox.exe",
            yesNo(allowed && !imports.empty()), "",
            "The plugin needs a library that a plain Windows may lack: it may not load there."});
    DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    int held = liveNoteObjects(note, editorOf(note));
    // When GetGuiResources returns 0 the process-wide count is left out and only the note's own
    // count is shown.
    std::string how = gdi ? "GetGuiResources: " + std::to_string(gdi) + " in the process; " : "";
    addRow({"GDI objects the note holds (font + brush, read through WM_GETFONT and WM_CTLCOLOREDIT)",
            how + std::to_string(held), "-", "-", "2", yesNo(held == 2), "",
            "The note holds more drawing objects than it needs: over a long session it may leak them."});
}

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: blackbox.exe [--runs N] [--repeats N] [--saves N] [--idle-seconds N]\n");
        return 2;
    }
    if (GetModuleHandleA("blackbox.exe") != GetModuleHandleA(NULL)) {
        fprintf(stderr, "the benchmark program must be named blackbox.exe\n");
        return 2;
    }
    std::string scratch = makeFolder(exeFolder() + "scratch");
    std::string pluginFolder = makeFolder(scratch + "plugin");
    std::string shellFolder = makeFolder(scratch + "shell");
    // Every run starts as a first run.
    const char* const leftovers[] = {"jotlet.rc", "jotletrc", "jotlet.txt"};
    for (const char* name : leftovers) {
        // Both the plugin's and the shell's folder are cleared of the settings and text files, as
        // either could hold one from an earlier run.
        DeleteFileA((pluginFolder + name).c_str());
        DeleteFileA((shellFolder + name).c_str());
    }
    // The history folder lives inside the plugin folder and is emptied, so the start-up figures
    // below are taken with no earlier texts.
    const std::string historyFolder = pluginFolder + "jotlet-history\\";
    emptyHistory(historyFolder);
    std::string dllPath = pluginFolder + "jotlet.dll";
    std::string built = exeFolder() + "..\\bin\\jotlet.dll";
    // FALSE lets the copy overwrite one left by an earlier run, and the plugin is loaded from the
    // copy, never from the build folder.
    if (!CopyFileA(built.c_str(), dllPath.c_str(), FALSE)) {
        fprintf(stderr, "cannot copy %s\n", built.c_str());
        return 1;
    }
    shellInit(GetModuleHandleA(NULL));
    shellSetHomeFolder(shellFolder.c_str());
    if (!shellLoadPlugin(dllPath.c_str())) {
        fprintf(stderr, "cannot load %s\n", dllPath.c_str());
        return 1;
    }

    printf("Jotlet benchmark: %d start-ups, %d paints and commands, %d saves and loads, %d s idle\n", options.runs,
           options.repeats, options.fileRepeats, options.idleSeconds);
    // Flushed so that the heading appears at once, before the long measurements begin.
    fflush(stdout);
    std::string rcPath = pluginFolder + "jotlet.rc";
    beginBlock("start-ups (" + std::to_string(options.runs) + ")");
    // Start-ups are measured before startNote, each run starting and stopping its own note, so the
    // rows below begin from a fresh start.
    Pair startup = startupFigures(options.runs, rcPath);
    static const char* const slowStart = "The note takes longer than a plain window to appear when the shell starts.";
    addTimed("Start-up (beginPlugin to a visible, painted note); baseline: a class, a popup and an EDIT child of "
             "the note's sizes",
             startup.note, startup.baseline, 1.5, 0, slowStart);
    addTimed("Start-up; baseline: that popup layered and opaque, plus the 23 settings reads through the shell",
             startup.note, startup.second, 1.5, 0, slowStart);
    // The 32,000-byte memo is written to the note's own text path, the same file the rows after
    // startNote use.
    Pair memoStartup = memoStartupFigures(options.runs, pluginFolder + "jotlet.txt", 32000);
    addTimed("Start-up with a 32,000-byte memo: beginPlugin to a visible, painted note; baseline: class + popup + "
             "EDIT given the note's font, then ReadFile + SetWindowTextA of the same file",
             memoStartup.note, memoStartup.baseline, 1.3, 0,
             "A full note takes longer to appear than a plain window given the same text.");

    // One note serves every block below; a note that does not start ends the run with code 1
    // before any row is timed.
    HWND note = startNote();
    if (!note) {
        fprintf(stderr, "the note did not start\n");
        return 1;
    }
    paintRows(options, note);
    commandRows(options, note);
    jotRows(options, note, scratch);
    fileRows(options, note, pluginFolder + "jotlet.txt", rcPath);
    growthRows(options, note, pluginFolder + "jotlet.txt");
    saveTickRows(options, note, pluginFolder + "jotlet.txt");
    findRows(options, note);
    textFormRows(options, note, pluginFolder + "jotlet.txt");
    // mergeRows takes no note and leaves its state untouched, so its place in this order does not
    // matter to the rows around it.
    mergeRows(options);
    // historyRows restarts the note, so the handle is replaced; the idle and footprint rows use
    // the new one.
    note = historyRows(options, note, historyFolder, startup, rcPath, pluginFolder + "jotlet.txt");
    if (!note) {
        fprintf(stderr, "the note did not start again\n");
        return 1;
    }
    idleRows(options, note);
    footprintRows(dllPath, note);
    // The note is stopped and the shell shut down before the table prints, so the table holds
    // every row of the run at once.
    stopNote();
    shellUnloadPlugin();
    shellShutdown();
    beginBlock("done");
    printTable();
    return 0;
}
