// The soak run's fixture: the steps it takes, the model of what the note
// should hold, and the checks made after every step.
#ifndef JOTLET_TESTS_SOAK_FIXTURE_H
#define JOTLET_TESTS_SOAK_FIXTURE_H

#include "harness.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "soak_support.h"
#include "soak_text.h"

class Soak : public OwnNoteTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void begin();
    void runSteps(long steps, int seconds);
    void finish();

    // ---- the steps ----
    void validCommand();
    void junkCommand();
    void modalCommand();
    void reloadSettings();
    void saveSettings();
    void shellShowHide();
    void hostMessage();
    void styleChange();
    void keys();
    void pointerMove();
    void frameMouseMove();
    void hitTest();
    void press();
    void editorClick();
    void rightRelease();
    void hideMenus();
    void menuPick();
    void timerTick();
    void saveTick();
    void displayChange();
    void placement();
    void focusChange();
    void typing();
    void bigPaste();
    void editSettingsFile();
    void outsideRewrite();
    void outsideReplacement();
    void lockTextFile();
    void readOnlyFlip();
    void reloadWithTyping();
    std::string outsideText(const std::string& before, std::string* form);
    bool savedJustBefore();
    void backToTheNote(bool saved);
    void restart();
    void pump();

    typedef void (Soak::*Step)();
    struct StepKind {
        const char* name;
        int weight;
        Step run;
        bool nestable; // may run while a box or chooser of a command is open
    };
    static const StepKind stepKinds[];
    static const int stepKindCount;
    struct StepKinds {
        const StepKind* begin() const { return stepKinds; }
        const StepKind* end() const { return stepKinds + stepKindCount; }
    };
    static StepKinds kinds() { return StepKinds(); }
    void runOneStep(bool nestedOnly);
    bool allowed(const StepKind& kind, bool nestedOnly) const;
    std::set<std::string> onlyKinds;
    static void stepsInsideBox(HWND dialog, void* self);

    // ---- the model and the checks ----
    void sendCommand(const std::string& text, const SoakCommand& command, int number, const std::string& face);
    void checkAfterStep();
    // Before and after a command the menu or a sender gives: the settings
    // file read or written, the text loaded or saved.
    struct Before {
        std::string editor;
        std::string file;
        int reloadCopies;
        bool loadable;
    };
    // Looked at only before the commands that read or write the files.
    Before before(const std::string& name) const;
    void afterCommand(const std::string& name, const Before& was);
    void lookAtObjects();
    std::string where() const;
    void log(const std::string& what);
    bool stopping() const { return HasFailure(); }
    POINT randomPoint();

    SoakRandom random{0};
    uint64_t seed = 0;
    bool trace = false;
    StepRecord record;
    long step = 0;
    int depth = 0;
    SoakSettings model;
    SoakSettingsFile settingsFile;
    bool haveSlit = false;
    HWND slit = NULL;
    HWND decoy = NULL;
    std::string expectedText;

    // ---- what must never be lost ----
    // Every text the soak puts in is marked with a token of its own ("[t12]"
    // typed, "[p3]" pasted, "[o7]" written by another program). A token is
    // live from the step that put it in until the user deletes it in the
    // editor, or another program writes jotlet.txt without it where it was
    // in jotlet.txt before: those are the only ways it may go. After every
    // step each live token must be in the editor, in jotlet.txt or in a kept
    // copy beside it.
    struct Token {
        std::string text;
        long step;
        std::string home; // the kept copy it was last found in
    };
    std::vector<Token> live;
    std::vector<std::string> fresh; // made in this step, not yet placed
    long tokensMade = 0;
    std::string newToken(char kind);
    void typeInto(HWND edit, int count);
    void takeOutAndPlace(const std::string& before, const std::string& after);
    // The user changed the editor's text from before: tokens gone from it
    // were deleted, and this step's tokens in it are live.
    void edited(const std::string& before);
    // Another program wrote jotlet.txt: tokens it dropped from the file were
    // its to drop; this step's tokens in the new bytes are live.
    void writtenOutside(const std::string& before, const std::string& after);
    void checkNothingLost(const std::string& editorNow, const std::string& fileNow);
    // The text, whole, in jotlet.txt or in a kept copy (or nothing to keep).
    bool storedWhole(const std::string& text);
    // After a save (atEnd: the last one, at shutdown): a held or read-only
    // file is left as it was, and the editor's text is stored whole.
    void checkSaved(const std::string& fileBefore, const std::string& text, const std::string& what, bool atEnd);
    void checkReload(const Before& was);
    // The note has just started: it shows jotlet.txt's text, or nothing
    // where the file could not be opened.
    void startedWith(bool loadable);
    // After every step: the editor's text changed only by the user or to
    // jotlet.txt's text, and no live token is lost.
    void checkText();
    void refreshKept();
    long keptLookedAt = 0; // the step at which the kept copies were last listed
    std::unique_ptr<OtherPrograms> others;
    std::unique_ptr<KeptFiles> kept;
    std::unique_ptr<WriteTimes> rcTimes;
    std::string keptProblems;
    std::string fileSeen; // jotlet.txt after the last step
    // Another program wrote jotlet.txt and the note has not been seen to
    // take it in or keep it: its last text may be nowhere but the editor.
    bool outsideUnseen = false;
    // A load may have failed since the last one that surely succeeded: the
    // note may keep its saves aside until it loads again.
    bool loadMayHaveFailed = false;
    int savedBoxesSeen = 0;
    long takenIn = 0;
    std::set<HFONT> fontsSeen;
    std::set<HBRUSH> brushesSeen;
    HDC probe = NULL;
    DialogAnswerer* answerer = nullptr;
    long commands = 0;
    long boxes = 0;
    std::map<std::string, std::pair<long, DWORD>> timeSpent; // count and ms per kind of step
};

#endif
