// Helpers for the tests of moving, sizing, snapping and auto-hide: this
// program's own note, a record of what the note and its editor receive, a
// window of the test to take the focus, the pointer, the auto-hide timer, and
// the recorded placement as the settings file shows it.
#ifndef JOTLET_TESTS_PLACEMENT_SUPPORT_H
#define JOTLET_TESTS_PLACEMENT_SUPPORT_H

#include "harness.h"
#include "pinned.h"

#include <string>
#include <vector>

// One message that reached the note or its editor.
struct SeenMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
};

struct NoteBox {
    int x, y, width, height;
};
std::string describePlacement(const NoteBox& p);
bool operator==(const NoteBox& a, const NoteBox& b);
inline bool operator!=(const NoteBox& a, const NoteBox& b)
{
    return !(a == b);
}

// Settings lines for a note of 120 x 80 at x, y, followed by more lines.
std::vector<std::string> noteAt(int x, int y, const std::vector<std::string>& more = {});

class PlacedNoteTest : public NoteTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a settings file of these "key: value" lines and starts the note,
    // gives the focus to the test's own window, and from then on records every
    // message the note and its editor receive.
    void startWith(const std::vector<std::string>& lines);
    // The same with inSlit set and a slit to dock in.
    void startInSlitWith(const std::vector<std::string>& lines);

    // Ends a note started in a loop over table rows: stopped if it still
    // runs, the slit gone, the library unloaded so that the next row starts
    // from a freshly loaded one, and the focus back on the test's window.
    void restart();

    NoteBox windowPlacement() const;
    // What "@JotletSaveSettings" writes as x, y, width and height.
    NoteBox recordedPlacement();
    // What the settings file holds now (for example after stop()).
    NoteBox filePlacement() const;

    // The editor's distance from each side of the note window.
    RECT editorInset() const;
    // Whether the note's whole window is waiting to be painted: the far
    // corner of its client area is in its update region.
    bool farCornerInvalid() const;
    // What the note or the editor answers for a point, under the keys held now.
    UINT hitCodeAt(HWND window, POINT at);

    // Moves the note as the system's move loop does in each step.
    void placeNote(int x, int y);
    void placeNote(int x, int y, int width, int height);

    // The pointer where no note of these tests lies, and the focus on a
    // window of the test.
    void parkPointer();
    void focusElsewhere();
    HWND elsewhere() const { return elsewhere_; }

    // Messages seen since the recording started or was cleared.
    void clearSeen() { seen.clear(); }
    int countSeen(HWND window, UINT message) const;
    int countSeen(HWND window, UINT message, WPARAM wParam) const;
    int autoHideTicks() const;
    // Pumps until n more ticks of the auto-hide timer reached the note (true),
    // or several periods passed without them (false).
    bool waitForTicks(int n);
    // Whether the auto-hide timer is set on the note. The only way to ask is
    // to kill it; a running timer is set again at once with the note's period.
    bool autoHideTimerRuns();

    // A left press at a screen point, as the system delivers it: the pointer
    // goes there first and the press is posted and dispatched, so that a move
    // or size loop it starts begins at that point. While such a loop runs,
    // the pointer follows path one point per timer step; then the button is
    // released, which ends the loop (an Escape follows in case it did not).
    // Returns what the window procedure answered.
    LRESULT pressAt(HWND window, UINT hitCode, POINT at, const std::vector<POINT>& path = {});

public:
    // Filled by the recording procedures of the note and its editor.
    static std::vector<SeenMessage> seen;

private:
    void recordMessages();
    HWND elsewhere_ = NULL;
};

#endif
