// The soak run's fixture: the steps it takes, the model of what the note
// should hold, and the checks made after every step.
#ifndef JOTLET_TESTS_SOAK_FIXTURE_H
#define JOTLET_TESTS_SOAK_FIXTURE_H

#include "harness.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "soak_support.h"

std::vector<std::string> split(const std::string& line, char separator);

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
    void editTextFile();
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
    void lookAtObjects();
    std::string where() const;
    void log(const std::string& what);
    bool stopping() const { return HasFailure(); }
    POINT randomPoint();

    SoakRandom random{0};
    uint64_t seed = 0;
    StepRecord record;
    long step = 0;
    int depth = 0;
    SoakSettings model;
    SoakSettings saved;
    bool haveSlit = false;
    HWND slit = NULL;
    HWND decoy = NULL;
    std::string expectedText;
    std::set<HFONT> fontsSeen;
    std::set<HBRUSH> brushesSeen;
    HDC probe = NULL;
    DialogAnswerer* answerer = nullptr;
    long commands = 0;
    long boxes = 0;
    std::map<std::string, std::pair<long, DWORD>> timeSpent; // count and ms per kind of step
};

#endif
