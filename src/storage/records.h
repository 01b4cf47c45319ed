// The plugin's two records: its settings and its runtime state, one of each
// per loaded library, zero at load. Every layer reads and writes them, so
// they are declared in the lowest layer of the plugin's own code: what they
// hold (window handles, shell records, file stamps, the undo log) are plain
// values of the system, the shell or this layer, and need nothing above it.
#ifndef JOTLET_STORAGE_RECORDS_H
#define JOTLET_STORAGE_RECORDS_H

#include "host/blackbox.h"
#include "storage/filestamp.h"
#include "storage/linemerge.h"
#include "storage/tallyrecord.h"
#include "storage/undolog.h"

#define FONT_NAME_SIZE 256
// The smallest note, in either direction, that can still be seen and grabbed.
#define MIN_NOTE_SIZE 10

// The earlier texts the menu lists, newest first: snapshots and kept copies.
#define EARLIER_SHOWN 15
#define EARLIER_NAME_SIZE 64
#define EARLIER_TITLE_SIZE 64

struct EarlierEntry {
    char name[EARLIER_NAME_SIZE];
    char title[EARLIER_TITLE_SIZE];
    unsigned long long order;
    DWORD size;
    bool snapshot;
};

struct JotletSettings {
    int x;
    int y;
    int width;
    int height;
    int edgeSize;
    int fontHeight;
    int alpha;
    int styleType;
    int saveInterval; // seconds
    bool alwaysontop;
    bool transparency;
    bool snapWindow;
    bool pluginToggle;
    bool inSlit;
    bool showBorder;
    bool showScroll;
    bool lockPos;
    bool wordWrap;
    bool autoHide;
    bool autoSave;
    COLORREF fontColor;
    COLORREF backColor;
    char font[FONT_NAME_SIZE];
};

// The longest note name (storage/notename.h): letters, digits, '-' and '_'.
#define MAX_NOTE_NAME 32
#define NOTE_NAME_SIZE (MAX_NOTE_NAME + 1)
#define RC_PATH_SIZE MAX_PATH
#define TEXT_PATH_SIZE 1024
// The most bytes jotlet.txt holds: the stored form of the text (its UTF-8
// mark where it has one, and its zero) never passes TEXT_BUFFER_SIZE.
#define TEXT_BUFFER_SIZE 32768
// The most text the note holds: in bytes for ANSI text, in UTF-16 units for
// the editor's wide text (every unit takes at least one byte when stored).
#define TEXT_LIMIT (TEXT_BUFFER_SIZE - 1)
// The most units of a search or its replacement, with the zero.
#define FIND_TEXT_SIZE 256

// What a save merges when jotlet.txt and the editor both changed: the file's
// bytes as read (a UTF-16 file may take twice the stored form's), the three
// texts and the merge, and the kept copy that a run of conflicts keeps up
// to date.
struct TextMerge {
    LineMergeWork work;
    char file[2 * TEXT_BUFFER_SIZE];
    int fileSize;
    WCHAR base[TEXT_BUFFER_SIZE];
    WCHAR theirs[TEXT_BUFFER_SIZE];
    int theirsUnits;
    WCHAR merged[TEXT_BUFFER_SIZE];
    // What a save wrote while another program's write landed: the text the
    // note and the file agree on once that write is merged in.
    char written[TEXT_BUFFER_SIZE];
    char outsidePath[TEXT_PATH_SIZE];
};

struct PluginState {
    HINSTANCE hInstance;
    // The note's name as the library's file gives it, and in lower case for
    // its files and keys (storage/notename.h).
    char noteName[NOTE_NAME_SIZE];
    char fileStem[NOTE_NAME_SIZE];
    HWND hostWnd;
    HWND slitWnd;
    HWND noteWnd;
    HWND editWnd;
    // Hears the session end for a docked note (plugin/session.cpp).
    HWND sessionWnd;
    WNDPROC editDefaultProc;
    HFONT noteFont;
    HBRUSH backBrush;
    StyleItem styleItem;
    // The last menu tree built; the shell finds its submenus by their names.
    Menu* rootMenu;
    // Builds the configuration menu: shown where the user asked for it
    // (popup), or refreshed in place after a setting changed. The layers
    // below the menu's own raise these requests through refreshMenu and
    // popUpMenu; the plugin sets this before anything can raise one.
    bool (*buildMenu)(bool popup);
    bool layeredCapable;
    // The editor is a Unicode window; false where the system has none
    // (Windows 9x) and the editor is an ANSI one.
    bool unicodeEditor;
    // Carries typed characters past the shell's ANSI message loop.
    HHOOK typingHook;
    bool editorFocused;
    // The window that had the foreground before the note took it: the one a
    // toggle hands the focus back to.
    HWND returnWnd;
    bool autoHidden;
    int screenWidth;
    int screenHeight;
    char rcPath[RC_PATH_SIZE];
    char textPath[TEXT_PATH_SIZE];
    // The file textPath leads to (a link's target), as the last load found it.
    char textTarget[TEXT_PATH_SIZE];
    // The text in the form jotlet.txt stores it.
    char textBuffer[TEXT_BUFFER_SIZE];
    // The editor's text as UTF-16 units and its zero; while a file is read,
    // the file's first bytes (a UTF-16 file takes up to twice as many bytes
    // as the other forms).
    WCHAR wideText[TEXT_BUFFER_SIZE];

    // The editor's undo log, and its text as it stood after the last change
    // the log saw: a change is read into the other buffer, found against
    // this one, and the two swap. The ANSI editor's bytes pass through
    // undoBytes on the way, so that textBuffer is left to the byte limit.
    UndoLog undoLog;
    WCHAR undoTexts[2][TEXT_BUFFER_SIZE];
    int undoTextIndex;
    int undoTextUnits;
    char undoBytes[TEXT_BUFFER_SIZE];
    // What made the change the editor is making (an UndoInput), and whether
    // the log leaves changes to whoever makes them (an undo, the byte limit).
    int undoInput;
    int undoHeld;
    // The stored size of the log's text, counted from each change.
    TextTally loggedTally;

    // The system's Find or Replace dialog while it is open, the record it
    // works on, and the message through which it asks the note to act.
    HWND findDialog;
    FINDREPLACEW findRecord;
    WCHAR findWhat[FIND_TEXT_SIZE];
    WCHAR replaceWith[FIND_TEXT_SIZE];
    UINT findMessage;
    // The font height the note started with, where Ctrl+0 returns.
    int startFontHeight;

    // jotlet.txt as the note last loaded or saved it, and a hash of the
    // editor's text at that moment: together they tell an outside write from
    // typing.
    FileStamp textStamp;
    unsigned long long syncedTextHash;
    // jotlet.txt's bytes as the note last read or wrote them (its stored
    // form after a save): what a save compares the bytes it replaced with,
    // and the text both sides last agreed on. syncedSize is -1 where the
    // file was larger (a UTF-16 file); it is then kept before it is replaced.
    char syncedText[TEXT_BUFFER_SIZE];
    int syncedSize;
    // jotlet.txt is UTF-8 without a mark: saves write that form.
    bool plainUtf8;
    // jotlet.txt holds another program's text that the note took in, and
    // the editor has since taken that change back: the next save keeps it.
    bool outsidePending;
    bool takeInUndone;
    // The recovery timer runs (there is typing it has not kept), and the
    // recovery file as this run last wrote it (not present: not written).
    bool recoveryArmed;
    FileStamp recoveryStamp;
    // The last load could not read the file: saves keep the text aside.
    bool textNotLoaded;
    // The file was not taken whole: its original is kept before it is replaced.
    bool originalPending;
    // The kept copy that a run of failed saves keeps up to date.
    char unsavedPath[TEXT_PATH_SIZE];
    // A save at the end could store the text nowhere: the box that says so,
    // and why, waits until the save has let go of the lock.
    struct {
        bool pending;
        DWORD textError;
        DWORD keptError;
    } notStored;
    // The lock file beside jotlet.txt while a save or load holds it, and
    // how many holds are nested (storage/textlock.h).
    HANDLE textLock;
    int textLockDepth;
    FileStamp textLockStamp;
    TextMerge merge;

    // When the run last took a snapshot (or found none to take), by the
    // copies' clock in 100 ns units; 0 until the run's first.
    unsigned long long lastSnapshotAt;
    // What the menu's Earlier Texts shows, kept up to date when the note
    // writes a copy and when the menu pops up, so that a refresh reads no
    // folder.
    EarlierEntry earlier[EARLIER_SHOWN];
    int earlierCount;

    // jotlet.rc as the note last read or wrote it, the values it held then,
    // and whether it has been edited by hand since the last full read.
    FileStamp rcStamp;
    JotletSettings rcSettings;
    bool rcEditedByHand;
};

extern JotletSettings settings;
extern PluginState plugin;

#endif
