// The soak run's tools: a seeded generator, the record of the last steps,
// the command vocabulary with a model of what each command does to the
// settings the file keeps, and makers of valid and invalid command texts.
#ifndef JOTLET_TESTS_SOAK_SUPPORT_H
#define JOTLET_TESTS_SOAK_SUPPORT_H

#include <windows.h>

#include <stdint.h>

#include <set>
#include <string>

// splitmix64: the same seed gives the same steps on every machine.
class SoakRandom {
public:
    explicit SoakRandom(uint64_t seed)
        : state_(seed)
    {
    }
    uint64_t next();
    // 0 .. bound-1; bound > 0.
    int below(int bound) { return (int)(next() % (uint64_t)bound); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t state_;
};

// The last steps, for the failure message that lets a run be replayed.
#define SOAK_STEPS_KEPT 20
class StepRecord {
public:
    void add(long step, const std::string& what);
    std::string last() const; // oldest first, one per line
    long count() const { return count_; }

private:
    std::string lines_[SOAK_STEPS_KEPT];
    long count_ = 0;
};
// Control and high bytes as \xNN, so a command text prints on one line.
std::string printable(const std::string& text);

// The settings a command or the file decides, as the settings file shows
// them. Position and size are not here: placement decides them, and they are
// checked by starting the note again.
struct SoakSettings {
    int edgeSize = 4;
    int fontHeight = 12;
    int alpha = 160;
    int styleType = 1;
    int saveInterval = 120;
    bool alwaysontop = false;
    bool transparency = false;
    bool snapWindow = true;
    bool pluginToggle = false;
    bool inSlit = false;
    bool showBorder = true;
    bool showScroll = false;
    bool lockPos = false;
    bool wordWrap = false;
    bool autoHide = false;
    bool autoSave = false;
    COLORREF fontColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    std::string font = "Tahoma";
};
// The settings as a read gives them back: the shell writes a value as it is
// but trims blanks around it when reading, so a face name loses its leading
// and trailing ones on the way through the file.
SoakSettings asReadBack(const SoakSettings& s);
// Puts the field of this settings key ("jotlet.alpha:") back to its default,
// as reading a file without that key gives it.
void resetToDefault(SoakSettings* s, const std::string& key);
// "key: value" lines of a complete settings file with this position and size.
std::string settingsFileText(const SoakSettings& s, int x, int y, int width, int height);

// jotlet.rc as the soak knows it. The note writes only what it changed
// itself over a file that someone edited by hand since its last read or
// write, until a full read (a reload or a start) takes the edits in.
struct SoakSettingsFile {
    SoakSettings values;           // what the file holds; a key it lacks reads as its default
    std::set<std::string> missing; // keys the file lacks
    bool present = true;
    SoakSettings noteStored;   // the note's values when it last read or wrote the file
    bool editedSince = false;  // written by hand since the note last read or wrote it
    bool editedByHand = false; // writes are partial until the next full read
};
// The note reads the file (a start or a reload): its settings become what
// the file holds, or the defaults, written at once, when there is no file.
void noteReadsSettings(SoakSettingsFile* file, SoakSettings* model);
// The note writes its settings (Save Settings, shutdown).
void noteWritesSettings(SoakSettingsFile* file, const SoakSettings& model);
// Someone writes the file by hand, leaving these keys out.
void settingsEditedByHand(SoakSettingsFile* file, const SoakSettings& edited, const std::set<std::string>& leftOut);
// Differences between the model of the file and the file, one "key: file,
// model" per line; empty when they agree.
std::string settingsDifferences(const SoakSettingsFile& model, const std::string& rcPath);

enum SoakValue { SOAK_NO_VALUE, SOAK_INTEGER, SOAK_TEXT };
struct SoakCommand {
    const char* name;
    SoakValue value;
    bool modal; // opens a box or chooser that someone must answer
};
extern const SoakCommand soakCommands[];
extern const int soakCommandCount;
const SoakCommand* findSoakCommand(const std::string& name);

// What a command does to the note's settings: the model's own reading of the
// command table. Reload Settings and Save Settings, which read and write the
// file, are the fixture's.
void applyCommand(const SoakCommand& command, int number, const std::string& text, bool haveSlit, SoakSettings* model);

// A command text as a sender might write it: any letter case, any one
// separator character, blanks and a sign before the digits, junk after them.
// number and text are what the note must read from it.
struct MadeCommand {
    std::string text;
    int number = 0;
    std::string face;
};
MadeCommand makeCommandText(SoakRandom& random, const SoakCommand& command);
// A text that names no command: junk, a whole name with something after it,
// an unknown name, a broken prefix.
std::string makeJunkText(SoakRandom& random);
// True when the text after "@Jotlet" would reach some row of the table.
bool reachesSomeRow(const std::string& text);

#endif
