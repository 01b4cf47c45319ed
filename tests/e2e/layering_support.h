// Helpers for the tests of opacity, always-on-top and slit docking: the note
// as this program sees it, what the system says about its layering, a record
// of the messages that pass between note, slit and shell, and a record of the
// functions the plugin looks up at run time (imports.h).
#ifndef JOTLET_TESTS_LAYERING_SUPPORT_H
#define JOTLET_TESTS_LAYERING_SUPPORT_H

#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"
#include "imports.h"

namespace layering {

struct Layering {
    bool layered = false;    // WS_EX_LAYERED in the extended style
    bool attributes = false; // GetLayeredWindowAttributes answered
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF colourKey = 0;
};
Layering layeringOf(HWND window);
bool isTopmost(HWND window);

// An entry of the last menu tree given to ShowMenu, found by its title.
struct MenuEntry {
    bool found = false;
    bool checked = false;
    std::string value;
};
MenuEntry lastMenuEntry(const char* title);

// The window rectangle of child in the client coordinates of its parent (in
// screen coordinates for a top-level window).
RECT placeInParent(HWND window);

// Every message sent to the note, its editor, the slit or the shell window
// that these tests look at, in the order the windows received them, with what
// the note looked like at that moment. A WH_CALLWNDPROC hook of this thread,
// so messages sent during start-up are seen as well.
struct Event {
    std::string what; // "slit SLIT_MSG_ADD", "note WM_WINDOWPOSCHANGING", ...
    LONG noteExStyle = 0;
    HWND noteParent = NULL;
    RECT noteInParent = {};
    WINDOWPOS position = {}; // for WM_WINDOWPOSCHANGING
};

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    bool installed() const { return hook_ != NULL; }
    void clear() { events_.clear(); }
    const std::vector<Event>& events() const { return events_; }
    // Index of the first event at or after start whose text is what, or -1.
    int find(const std::string& what, int start = 0) const;
    int count(const std::string& what) const;
    // The events whose text is one of table's, in order: the observed side
    // for expectSequence.
    std::vector<std::string> sequence(const std::vector<std::string>& table) const;
    // The events as text, one per line, for failure messages.
    std::string text() const;

private:
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam);
    void record(const CWPSTRUCT& sent);
    HHOOK hook_;
    std::vector<Event> events_;
};

// What GetVersionExA tells this program.
bool systemHasLayeredWindows();
// Set by the run that makes this program see an older Windows: there the
// tests of that path must run, not be skipped.
bool oldWindowsExpected();

// A note test that finds its own note also inside the slit, and leaves no
// slit behind.
class LayerTest : public NoteTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the settings file beside the plugin.
    void writeRc(const std::vector<std::string>& lines) { writeSettings(rcPath(), lines); }
    // Pumps until done() holds, for at most limitMs; tells whether it held.
    template <class Done> bool pumpUntil(Done done, int limitMs)
    {
        DWORD end = GetTickCount() + limitMs;
        while (!done()) {
            if ((int)(end - GetTickCount()) <= 0)
                return false;
            MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
            pumpMessages();
        }
        return true;
    }
};

} // namespace layering

#endif
