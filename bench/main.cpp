// The benchmark program. It stands in for the shell exactly as the e2e
// program does (it is named blackbox.exe and carries the stand-in's objects),
// loads the real jotlet.dll from a scratch folder of its own, measures each
// figure next to a baseline measured the same way in the same run, and prints
// one table. It asserts nothing: the goals are printed beside the figures.
//
//   blackbox.exe [--runs N] [--repeats N] [--idle-seconds N]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "baseline.h"
#include "footprint.h"
#include "notefigures.h"
#include "standin.h"
#include "textforms.h"

#define TEXT_SIZE 32766 // the longest text that survives a save and a load whole
#define DLL_SIZE_GOAL 65536

struct Options {
    int runs = 30;       // start-ups
    int repeats = 2000;  // paints and commands
    int fileRepeats = 50;
    int idleSeconds = 10;
};

static bool readOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; i++) {
        int* target = NULL;
        if (strcmp(argv[i], "--runs") == 0)
            target = &options->runs;
        else if (strcmp(argv[i], "--repeats") == 0)
            target = &options->repeats;
        else if (strcmp(argv[i], "--idle-seconds") == 0)
            target = &options->idleSeconds;
        if (!target || i + 1 >= argc || atoi(argv[i + 1]) <= 0)
            return false;
        *target = atoi(argv[++i]);
    }
    options->repeats += options->repeats % 2; // toggles come back to where they started
    return true;
}

static std::string exeFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

static std::string makeFolder(const std::string& path)
{
    CreateDirectoryA(path.c_str(), NULL);
    return path + "\\";
}

// ---- the table ----

struct Row {
    std::string figure, note, baseline, ratio, goal, met;
};

static std::vector<Row> rows;

static std::string format(const char* pattern, double value)
{
    char text[64];
    snprintf(text, sizeof(text), pattern, value);
    return text;
}

static std::string micros(double value)
{
    return value < 0 ? "failed" : format(value < 100 ? "%.1f us" : "%.0f us", value);
}

static std::string ratioOf(double note, double baseline)
{
    return baseline > 0 && note >= 0 ? format("%.2fx", note / baseline) : "-";
}

static const char* yesNo(bool met)
{
    return met ? "yes" : "no";
}

// A timed figure against its baseline; a goal as a limit on the ratio, or on
// the figure itself in microseconds (0: no goal).
static void addTimed(const std::string& figure, const Samples& note, const Samples& baseline, double ratioGoal,
                     double microsGoal)
{
    Row row = {figure, micros(note.count() ? note.median() : -1), micros(baseline.median()),
               ratioOf(note.median(), baseline.median()), "-", "-"};
    if (!note.count()) {
        row.met = "no";
    } else if (ratioGoal > 0) {
        row.goal = format("<= %.1fx baseline", ratioGoal);
        row.met = yesNo(note.median() <= ratioGoal * baseline.median());
    } else if (microsGoal > 0) {
        row.goal = format("< %.0f us", microsGoal);
        row.met = yesNo(note.median() < microsGoal);
    }
    rows.push_back(row);
}

static void printTable()
{
    printf("\n| Figure | Jotlet | Baseline | Ratio | Goal | Met |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows)
        printf("| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.note.c_str(), row.baseline.c_str(),
               row.ratio.c_str(), row.goal.c_str(), row.met.c_str());
}

// ---- the figures ----

static void timedFigures(const Options& options, HWND note)
{
    Pair paint = paintFigures(note, options.repeats);
    addTimed("One paint (InvalidateRect + UpdateWindow); baseline: one FillRect window", paint.note,
             paint.baseline, 2.0, 0);
    addTimed("One paint; baseline: one FillRect window, layered and opaque like the note", paint.note,
             paint.second, 2.0, 0);
    addTimed("Share of a paint: the shell's painter (MakeStyleGradient onto a bitmap)",
             painterFigure(note, options.repeats), paint.baseline, 0, 0);

    Samples floor = messageFloor(options.repeats);
    Samples edge = commandFigure(note, "@JotletEdgeSize 4", options.repeats);
    addTimed("Command \"@JotletEdgeSize 4\"; baseline: a message the window ignores", edge, floor, 0, 50);
    Samples snap = commandFigure(note, "@JotletSnapToEdge", options.repeats);
    addTimed("Menu refresh (\"@JotletSnapToEdge\"), menu closed", snap, floor, 0, 500);
    Samples snapOpen = commandWithMenuOpen(note, "@JotletSnapToEdge", options.repeats / 10 * 2);
    addTimed("Menu refresh (\"@JotletSnapToEdge\"), menu open", snapOpen, floor, 0, 500);
}

static void fileRows(const Options& options, HWND note, const std::string& textPath, const std::string& rcPath)
{
    FileFigures files = fileFigures(note, textPath, rcPath, TEXT_SIZE, options.fileRepeats);
    addTimed("Save of 32,766 bytes (autosave tick, WM_TIMER 2); baseline: CreateFile+WriteFile", files.autosave,
             files.plainWrite, 0, 0);
    addTimed("Save of 32,766 bytes; baseline: write, flush, move over", files.autosave, files.flushedReplace, 0, 0);
    addTimed("\"@JotletSaveSettings\" (23 keys and the text); baseline: CreateFile+WriteFile", files.saveSettings,
             files.plainWrite, 0, 0);
    addTimed("\"@JotletSaveSettings\"; baseline: the 23 shell writes + CreateFile+WriteFile", files.saveSettings,
             files.shellWrites, 0, 0);
    addTimed("\"@JotletReloadSettings\" with 32,766 bytes; baseline: CreateFile+ReadFile", files.reloadFull,
             files.plainRead, 0, 0);
    Samples share;
    share.add(files.reloadFull.median() - files.reloadEmpty.median());
    addTimed("Load's share of it (reload minus reload of an empty text); baseline: CreateFile+ReadFile", share,
             files.plainRead, 0, 0);
    addTimed("Load's share; baseline: CreateFile+ReadFile+SetWindowTextA into a bare EDIT", share,
             files.bareEditorLoad, 0, 0);
    if (!files.textIntact)
        rows.push_back({"Text of 32,766 bytes kept whole by the editor", "no", "-", "-", "yes", "no"});
}

// A memo of 32 KB stored as ANSI and one stored as UTF-8, against the ANSI
// note's load and save of the ASCII one; the UTF-8 one also against a bare
// Unicode EDIT doing the plainest same work.
static void textFormRows(const Options& options, HWND note, const std::string& textPath)
{
    const int memoBytes = 32000;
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
    for (const Form& form : forms) {
        TextFormFigures figures = textFormFigures(note, textPath, form.text, ascii, options.fileRepeats);
        snprintf(label, sizeof(label), "Load of a 32 KB %s, %d bytes stored (a tick taking in an outside write); "
                 "baseline: the ANSI note's ReadFile + SetWindowTextA of the ASCII text", form.name,
                 figures.storedBytes);
        addTimed(label, figures.load, figures.ansiLoad, form.goal, 0);
        snprintf(label, sizeof(label), "Save of a 32 KB %s (autosave tick); baseline: the ANSI note's "
                 "GetWindowTextA + write, flush, move over of the ASCII text", form.name);
        addTimed(label, figures.save, figures.ansiSave, form.goal, 0);
        if (form.goal == 0) {
            addTimed("Load of the mixed text; baseline: ReadFile + UTF-8 to UTF-16 + SetWindowTextW into a bare "
                     "Unicode EDIT", figures.load, figures.unicodeLoad, 0, 0);
            addTimed("Save of the mixed text; baseline: GetWindowTextW + UTF-16 to UTF-8 of a bare Unicode EDIT + "
                     "write, flush, move over", figures.save, figures.unicodeSave, 0, 0);
        }
        if (!figures.intact)
            rows.push_back({std::string("The 32 KB ") + form.name + " kept whole by the editor", "no", "-", "-", "yes",
                            "no"});
    }
}

static void idleRows(const Options& options, HWND note)
{
    RECT window = {700, 500, 820, 580};
    HWND bare = createFillWindow(window);
    pumpFor(1000);
    IdleFigures base = idleFigures(bare, options.idleSeconds * 1000);
    destroyFillWindow(bare);
    pumpFor(1000); // the note's start-up timer has long decided; this only settles the queue
    IdleFigures idle = idleFigures(note, options.idleSeconds * 1000);

    char label[128];
    snprintf(label, sizeof(label), "Idle %d s, autosave off: WM_TIMER to the note (baseline: a bare window)",
             options.idleSeconds);
    rows.push_back({label, std::to_string(idle.timerMessages), std::to_string(base.timerMessages), "-", "0",
                    yesNo(idle.timerMessages == 0)});
    snprintf(label, sizeof(label), "Idle %d s: other queued messages to the note and editor", options.idleSeconds);
    rows.push_back({label, std::to_string(idle.otherMessages), std::to_string(base.otherMessages), "-", "-", "-"});
    snprintf(label, sizeof(label), "Idle %d s: CPU time of the thread", options.idleSeconds);
    rows.push_back({label, format("%.1f ms", idle.threadCpu / 1000), format("%.1f ms", base.threadCpu / 1000),
                    ratioOf(idle.threadCpu, base.threadCpu), "none measurable (<= baseline)",
                    yesNo(idle.threadCpu <= base.threadCpu)});
    snprintf(label, sizeof(label), "Idle %d s: CPU time of the process", options.idleSeconds);
    rows.push_back({label, format("%.1f ms", idle.processCpu / 1000), format("%.1f ms", base.processCpu / 1000),
                    ratioOf(idle.processCpu, base.processCpu), "-", "-"});
}

static void footprintRows(const std::string& dllPath, HWND note)
{
    long long size = fileSize(dllPath);
    rows.push_back({"jotlet.dll size", std::to_string(size) + " bytes", "-",
                    format("%.2f of the goal", (double)size / DLL_SIZE_GOAL), "< 65,536 bytes",
                    yesNo(size >= 0 && size < DLL_SIZE_GOAL)});
    std::string names;
    bool allowed = true;
    std::vector<ImportedModule> imports = importsOf(shellPluginModule());
    for (const ImportedModule& module : imports) {
        names += (names.empty() ? "" : ", ") + module.name + " (" + std::to_string(module.functions) + ")";
        allowed = allowed && isSystemOrShell(module.name);
    }
    rows.push_back({"Imported modules (functions)", names, "-", "-", "system libraries and blackbox.exe",
                    yesNo(allowed && !imports.empty())});
    DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    int held = liveNoteObjects(note, editorOf(note));
    std::string how = gdi ? "GetGuiResources: " + std::to_string(gdi) + " in the process; " : "";
    rows.push_back({"GDI objects the note holds (font + brush, read through WM_GETFONT and WM_CTLCOLOREDIT)",
                    how + std::to_string(held), "-", "-", "2", yesNo(held == 2)});
}

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: blackbox.exe [--runs N] [--repeats N] [--idle-seconds N]\n");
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
        DeleteFileA((pluginFolder + name).c_str());
        DeleteFileA((shellFolder + name).c_str());
    }
    std::string dllPath = pluginFolder + "jotlet.dll";
    std::string built = exeFolder() + "..\\bin\\jotlet.dll";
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

    printf("Jotlet benchmark: %d start-ups, %d paints and commands, %d saves and loads, %d s idle\n",
           options.runs, options.repeats, options.fileRepeats, options.idleSeconds);
    fflush(stdout);
    std::string rcPath = pluginFolder + "jotlet.rc";
    Pair startup = startupFigures(options.runs, rcPath);
    addTimed("Start-up: beginPlugin to a visible, painted note; baseline: class + popup + EDIT", startup.note,
             startup.baseline, 1.5, 0);
    addTimed("Start-up; baseline: the same, layered and opaque, + the 23 settings reads through the shell", startup.note,
             startup.second, 1.5, 0);

    HWND note = startNote();
    if (!note) {
        fprintf(stderr, "the note did not start\n");
        return 1;
    }
    timedFigures(options, note);
    fileRows(options, note, pluginFolder + "jotlet.txt", rcPath);
    textFormRows(options, note, pluginFolder + "jotlet.txt");
    idleRows(options, note);
    footprintRows(dllPath, note);
    stopNote();
    shellUnloadPlugin();
    shellShutdown();
    printTable();
    return 0;
}
