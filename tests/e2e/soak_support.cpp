/*
 * Supports a randomized soak run with a seeded generator, a ring of recent step lines, a
 * table-driven model of the settings file and makers of valid and junk command texts. The settings
 * keys live in one table whose copy and text functions drive writing the file, resetting a key,
 * modelling reads and writes and comparing the model with the real file. noteReadsSettings,
 * noteWritesSettings and settingsEditedByHand change a SoakSettingsFile in step with what the note
 * and a hand edit do, so settingsDifferences can then check the file on disk. applyCommand mirrors
 * each command's effect on the settings, while makeCommandText records the number or face the note
 * must read from the text it builds.
 */
#include "soak_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "harness.h"

uint64_t SoakRandom::next()
{
    // Each call advances the state by a fixed odd constant and mixes a copy of it, so the sequence
    // depends only on the seed.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void StepRecord::add(long step, const std::string& what)
{
    // The slot is count_ modulo SOAK_STEPS_KEPT, so the 21st add (count_ 20) overwrites slot 0;
    // count_ keeps growing and still counts every step.
    lines_[count_ % SOAK_STEPS_KEPT] = "#" + std::to_string(step) + " " + what;
    count_++;
}

std::string StepRecord::last() const
{
    std::string text;
    // Only the newest lines are printed, oldest first: with count_ 25, first is 5 and i runs
    // 5..24, visiting slots 5..19 and then 0..4.
    long first = count_ > SOAK_STEPS_KEPT ? count_ - SOAK_STEPS_KEPT : 0;
    for (long i = first; i < count_; i++)
        text += "  " + lines_[i % SOAK_STEPS_KEPT] + "\n";
    return text;
}

std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        // A backslash is escaped too, so the output is unambiguous: an input tab prints as \x09,
        // while a literal backslash prints as \x5C rather than starting a false escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += (char)c;
        } else {
            char escaped[8];
            // Eight bytes hold the longest form, four characters such as \xFF, plus the
            // terminator.
            snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// ---- the settings file ----

static std::string colourText(COLORREF colour)
{
    char text[16];
    // Lowercase "#rrggbb", so RGB(255, 255, 255) prints as "#ffffff"; this text is also what
    // partial writes and differences compare.
    snprintf(text, sizeof(text), "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

static const char* boolText(bool value)
{
    return value ? "true" : "false";
}

SoakSettings asReadBack(const SoakSettings& s)
{
    // Only the face name changes on the way back; every other field is copied unchanged.
    SoakSettings read = s;
    const char* blanks = " \t\r";
    size_t first = read.font.find_first_not_of(blanks);
    // Blanks are space, tab and carriage return, so "  Arial \t" becomes "Arial", and a name made
    // only of blanks, or empty, becomes "".
    read.font =
        first == std::string::npos ? "" : read.font.substr(first, read.font.find_last_not_of(blanks) - first + 1);
    return read;
}

// The keys the soak follows, in the order of the file: how each one's field
// is copied from another record and shown in the file.
struct SoakKey {
    const char* key;
    void (*copy)(SoakSettings* to, const SoakSettings& from);
    std::string (*text)(const SoakSettings& s);
};

// Table order sets the line order of settingsFileText and the order of differences; each entry's
// text form is also what noteWritesSettings compares to decide whether a key changed.
static const SoakKey soakKeys[] = {
    {"jotlet.edgeSize:", [](SoakSettings* t, const SoakSettings& f) { t->edgeSize = f.edgeSize; },
     [](const SoakSettings& s) { return std::to_string(s.edgeSize); }},
    {"jotlet.fontHeight:", [](SoakSettings* t, const SoakSettings& f) { t->fontHeight = f.fontHeight; },
     [](const SoakSettings& s) { return std::to_string(s.fontHeight); }},
    {"jotlet.alpha:", [](SoakSettings* t, const SoakSettings& f) { t->alpha = f.alpha; },
     [](const SoakSettings& s) { return std::to_string(s.alpha); }},
    {"jotlet.styleType:", [](SoakSettings* t, const SoakSettings& f) { t->styleType = f.styleType; },
     [](const SoakSettings& s) { return std::to_string(s.styleType); }},
    {"jotlet.saveInterval(sec):", [](SoakSettings* t, const SoakSettings& f) { t->saveInterval = f.saveInterval; },
     [](const SoakSettings& s) { return std::to_string(s.saveInterval); }},
    {"jotlet.alwaysontop:", [](SoakSettings* t, const SoakSettings& f) { t->alwaysontop = f.alwaysontop; },
     [](const SoakSettings& s) { return std::string(boolText(s.alwaysontop)); }},
    {"jotlet.transparency:", [](SoakSettings* t, const SoakSettings& f) { t->transparency = f.transparency; },
     [](const SoakSettings& s) { return std::string(boolText(s.transparency)); }},
    {"jotlet.snapWindow:", [](SoakSettings* t, const SoakSettings& f) { t->snapWindow = f.snapWindow; },
     [](const SoakSettings& s) { return std::string(boolText(s.snapWindow)); }},
    {"jotlet.pluginToggle:", [](SoakSettings* t, const SoakSettings& f) { t->pluginToggle = f.pluginToggle; },
     [](const SoakSettings& s) { return std::string(boolText(s.pluginToggle)); }},
    {"jotlet.inSlit:", [](SoakSettings* t, const SoakSettings& f) { t->inSlit = f.inSlit; },
     [](const SoakSettings& s) { return std::string(boolText(s.inSlit)); }},
    {"jotlet.showBorder:", [](SoakSettings* t, const SoakSettings& f) { t->showBorder = f.showBorder; },
     [](const SoakSettings& s) { return std::string(boolText(s.showBorder)); }},
    {"jotlet.showScroll:", [](SoakSettings* t, const SoakSettings& f) { t->showScroll = f.showScroll; },
     [](const SoakSettings& s) { return std::string(boolText(s.showScroll)); }},
    {"jotlet.lockPos:", [](SoakSettings* t, const SoakSettings& f) { t->lockPos = f.lockPos; },
     [](const SoakSettings& s) { return std::string(boolText(s.lockPos)); }},
    {"jotlet.wordWrap:", [](SoakSettings* t, const SoakSettings& f) { t->wordWrap = f.wordWrap; },
     [](const SoakSettings& s) { return std::string(boolText(s.wordWrap)); }},
    {"jotlet.autoHide:", [](SoakSettings* t, const SoakSettings& f) { t->autoHide = f.autoHide; },
     [](const SoakSettings& s) { return std::string(boolText(s.autoHide)); }},
    {"jotlet.autoSave:", [](SoakSettings* t, const SoakSettings& f) { t->autoSave = f.autoSave; },
     [](const SoakSettings& s) { return std::string(boolText(s.autoSave)); }},
    {"jotlet.fontColor:", [](SoakSettings* t, const SoakSettings& f) { t->fontColor = f.fontColor; },
     [](const SoakSettings& s) { return colourText(s.fontColor); }},
    {"jotlet.backColor:", [](SoakSettings* t, const SoakSettings& f) { t->backColor = f.backColor; },
     [](const SoakSettings& s) { return colourText(s.backColor); }},
    {"jotlet.font:", [](SoakSettings* t, const SoakSettings& f) { t->font = f.font; },
     [](const SoakSettings& s) { return s.font; }},
};

void resetToDefault(SoakSettings* s, const std::string& key)
{
    // A default-built SoakSettings gives each field the value in its member initializer.
    const SoakSettings defaults;
    // A key not in the table, such as the position and size keys, leaves s unchanged.
    for (const SoakKey& entry : soakKeys)
        if (key == entry.key)
            entry.copy(s, defaults);
}

std::string settingsFileText(const SoakSettings& s, int x, int y, int width, int height)
{
    std::string text;
    // Each line is the key, one space, the value and CRLF, for example "jotlet.x: 200\r\n".
    auto line = [&text](const char* key, const std::string& value) { text += std::string(key) + " " + value + "\r\n"; };
    // Position and size are not part of SoakSettings, so they come from the arguments and are
    // written first.
    line("jotlet.x:", std::to_string(x));
    line("jotlet.y:", std::to_string(y));
    line("jotlet.width:", std::to_string(width));
    line("jotlet.height:", std::to_string(height));
    for (const SoakKey& entry : soakKeys)
        line(entry.key, entry.text(s));
    return text;
}

void noteReadsSettings(SoakSettingsFile* file, SoakSettings* model)
{
    // With no file, the model takes the defaults and treats every key as present, as a write of
    // the whole file would leave it.
    if (!file->present) {
        // A first run: the defaults, written whole.
        file->values = SoakSettings();
        file->missing.clear();
        file->present = true;
    }
    *model = asReadBack(file->values);
    file->noteStored = *model;
    file->editedSince = false;
    file->editedByHand = false;
}

void noteWritesSettings(SoakSettingsFile* file, const SoakSettings& model)
{
    // Once set, editedByHand stays set across later writes until the next noteReadsSettings clears
    // it.
    if (file->present && file->editedSince)
        file->editedByHand = true;
    bool partial = file->present && file->editedByHand;
    for (const SoakKey& entry : soakKeys) {
        // In a partial write a key whose text the note has not changed since its last read or
        // write is skipped, so a hand-edited or left-out value for that key survives.
        if (partial && entry.text(model) == entry.text(file->noteStored))
            continue;
        entry.copy(&file->values, model);
        // A key the note writes is in the file again, even if a hand edit had left it out.
        file->missing.erase(entry.key);
    }
    // The untrimmed model is stored, so a later partial write compares against exactly what was
    // last written.
    file->noteStored = model;
    file->present = true;
    file->editedSince = false;
}

void settingsEditedByHand(SoakSettingsFile* file, const SoakSettings& edited, const std::set<std::string>& leftOut)
{
    // The hand edit replaces every value; only names in leftOut that match a table key become
    // missing, and other names are ignored.
    file->values = edited;
    file->missing.clear();
    for (const SoakKey& entry : soakKeys)
        if (leftOut.count(entry.key))
            file->missing.insert(entry.key);
    file->present = true;
    // Setting editedSince makes the next noteWritesSettings partial.
    file->editedSince = true;
}

std::string settingsDifferences(const SoakSettingsFile& model, const std::string& rcPath)
{
    std::string differences;
    for (const SoakKey& entry : soakKeys) {
        bool found = false;
        // found tells whether the key appears in the file at rcPath, and value is its raw text.
        std::string value = rawSettingsValue(rcPath, entry.key, &found);
        bool wanted = !model.missing.count(entry.key);
        std::string expected = entry.text(model.values);
        // A key differs when its presence disagrees with the model or, when present, its text
        // does; an absent key the model also expects absent is not compared.
        if (found != wanted || (found && value != expected))
            differences += std::string(entry.key) + " file \"" + printable(value) + "\"" + (found ? "" : " (missing)") +
                ", model \"" + printable(expected) + "\"" + (wanted ? "" : " (left out by hand)") + "\n";
    }
    return differences;
}

// ---- commands ----

const SoakCommand soakCommands[] = {
    {"About", SOAK_NO_VALUE, true},           {"StyleType", SOAK_INTEGER, false},
    {"WidthSize", SOAK_INTEGER, false},       {"HeightSize", SOAK_INTEGER, false},
    {"EdgeSize", SOAK_INTEGER, false},        {"FontSize", SOAK_INTEGER, false},
    {"FontFace", SOAK_TEXT, false},           {"SaveInterval", SOAK_INTEGER, false},
    {"PluginToggle", SOAK_NO_VALUE, false},   {"OnTop", SOAK_NO_VALUE, false},
    {"InSlit", SOAK_NO_VALUE, false},         {"Transparent", SOAK_NO_VALUE, false},
    {"AlphaValue", SOAK_INTEGER, false},      {"SnapToEdge", SOAK_NO_VALUE, false},
    {"ShowBorder", SOAK_NO_VALUE, false},     {"ShowScroll", SOAK_NO_VALUE, false},
    {"LockPosition", SOAK_NO_VALUE, false},   {"WordWrap", SOAK_NO_VALUE, false},
    {"AutoHide", SOAK_NO_VALUE, false},       {"AutoSave", SOAK_NO_VALUE, false},
    {"FontColor", SOAK_NO_VALUE, true},       {"BackColor", SOAK_NO_VALUE, true},
    {"SetFont", SOAK_NO_VALUE, true},         {"EditRC", SOAK_NO_VALUE, true},
    {"ReloadSettings", SOAK_NO_VALUE, false}, {"SaveSettings", SOAK_NO_VALUE, false},
    {"SetFocus", SOAK_NO_VALUE, false},
};
// The element count is taken from the array itself, so adding a row updates it.
const int soakCommandCount = (int)(sizeof(soakCommands) / sizeof(soakCommands[0]));

const SoakCommand* findSoakCommand(const std::string& name)
{
    // The match is exact and case-sensitive, and an unknown name gives nullptr.
    for (const SoakCommand& command : soakCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

// FontFace keeps at most this many characters of its text.
#define FONT_FIELD_LIMIT 255

void applyCommand(const SoakCommand& command, int number, const std::string& text, bool haveSlit, SoakSettings* model)
{
    const std::string name = command.name;
    // Rows not named here, such as About, the size and colour commands, Reload Settings, Save
    // Settings and SetFocus, leave the model unchanged.
    if (name == "StyleType")
        model->styleType = number;
    else if (name == "EdgeSize")
        model->edgeSize = number;
    else if (name == "FontSize")
        model->fontHeight = number;
    else if (name == "FontFace")
        model->font = text.substr(0, FONT_FIELD_LIMIT);
    else if (name == "SaveInterval")
        model->saveInterval = number;
    else if (name == "AlphaValue")
        model->alpha = number < 0 ? 0 : number > 255 ? 255 : number; // clamped, never wrapped
    else if (name == "PluginToggle")
        model->pluginToggle = !model->pluginToggle;
    else if (name == "OnTop")
        model->alwaysontop = !model->alwaysontop;
    else if (name == "InSlit" && haveSlit)
        model->inSlit = !model->inSlit;
    else if (name == "Transparent")
        model->transparency = !model->transparency;
    else if (name == "SnapToEdge")
        model->snapWindow = !model->snapWindow;
    else if (name == "ShowBorder")
        model->showBorder = !model->showBorder;
    else if (name == "ShowScroll")
        model->showScroll = !model->showScroll;
    else if (name == "LockPosition")
        model->lockPos = !model->lockPos;
    else if (name == "WordWrap")
        model->wordWrap = !model->wordWrap;
    else if (name == "AutoHide")
        model->autoHide = !model->autoHide;
    else if (name == "AutoSave")
        model->autoSave = !model->autoSave;
}

// ---- command texts ----

static std::string fuzzCase(SoakRandom& random, const std::string& text)
{
    // Seven texts in ten come back as given; the rest have each letter's case swapped with even
    // odds, leaving non-letters alone.
    if (!random.chance(30))
        return text;
    std::string out = text;
    for (char& c : out) {
        if (!random.chance(50))
            continue;
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return out;
}

static char pickFrom(SoakRandom& random, const char* characters)
{
    // characters must be non-empty, because below needs a positive bound.
    return characters[random.below((int)strlen(characters))];
}

static int pickNumber(SoakRandom& random, const std::string& name)
{
    // Each range reaches past the values a command usually takes on both sides, so the note's
    // reading of out-of-range numbers is exercised too.
    if (name == "StyleType")
        return random.between(-2, 9);
    if (name == "WidthSize" || name == "HeightSize")
        return random.chance(90) ? random.between(-20, 700) : random.between(700, 3000);
    if (name == "EdgeSize")
        return random.between(-10, 60);
    if (name == "FontSize")
        return random.between(-80, 150);
    if (name == "SaveInterval") {
        static const int extremes[] = {0, -1, 2147483, 2147484, 2147483647, 3600};
        // One pick in ten comes from the fixed list; the rest fall in 1..4000.
        return random.chance(10) ? extremes[random.below(6)] : random.between(1, 4000);
    }
    // Every other name falls here, which in this table means AlphaValue.
    return random.between(-300, 600); // AlphaValue
}

static std::string pickFace(SoakRandom& random)
{
    // The high-byte entry is split into two literals so the hex escape before the split cannot
    // absorb the letters after it.
    static const char* const faces[] = {"Tahoma",
                                        "Arial",
                                        "Courier New",
                                        "Times New Roman",
                                        "Nonexistent Face",
                                        "",
                                        "\xC4rial \xDCnic\xF6"
                                        "de",
                                        "Lucida Console",
                                        "MS Sans Serif"};
    if (random.chance(5))
        return std::string((size_t)random.between(250, 400), (char)pickFrom(random, "AbZz "));
    return faces[random.below((int)(sizeof(faces) / sizeof(faces[0])))];
}

MadeCommand makeCommandText(SoakRandom& random, const SoakCommand& command)
{
    MadeCommand made;
    // The prefix and the name are case-fuzzed independently, so either, both or neither may
    // change.
    made.text = fuzzCase(random, "@Jotlet") + fuzzCase(random, command.name);
    if (command.value == SOAK_NO_VALUE)
        return made;
    // Any one character separates, a digit only where the value gives no
    // room for doubt about what follows it.
    made.text += pickFrom(random, " =_:;xX\t,+-#");
    // A face is appended exactly as picked, and made.face records it for the check.
    if (command.value == SOAK_TEXT) {
        made.face = pickFace(random);
        made.text += made.face;
        return made;
    }
    // About one in twelve integer commands gets no readable digits, and the note is then expected
    // to read 0.
    if (random.chance(8)) {
        static const char* const noDigits[] = {"", " ", "abc", " -", "+", "x12"};
        made.text += noDigits[random.below(6)];
        made.number = 0;
        return made;
    }
    made.number = pickNumber(random, command.name);
    // Zero to two whitespace characters may come between the separator and the sign.
    for (int blanks = random.below(3); blanks > 0; blanks--)
        made.text += pickFrom(random, " \t\n\v\f\r");
    if (made.number < 0)
        made.text += '-';
    else if (random.chance(15))
        made.text += '+';
    // The magnitude follows the explicit sign; it is widened to long long before negating so
    // negation cannot overflow.
    made.text += std::to_string(made.number < 0 ? -(long long)made.number : (long long)made.number);
    // One in five numbers gets a tail, so digits followed by junk must still read as the number
    // before it.
    if (random.chance(20)) {
        static const char* const tails[] = {"px", " 7", "abc", ".5", "-3", " "};
        made.text += tails[random.below(6)];
    }
    return made;
}

static bool startsWithIgnoringCase(const std::string& text, const std::string& start)
{
    // The length check comes first, so _strnicmp never reads past the end of text.
    return text.size() >= start.size() && _strnicmp(text.c_str(), start.c_str(), start.size()) == 0;
}

bool reachesSomeRow(const std::string& text)
{
    // The two shell broadcasts count as reaching a row, so junk text never becomes one of them.
    if (_stricmp(text.c_str(), "@BBShowPlugins") == 0 || _stricmp(text.c_str(), "@BBHidePlugins") == 0)
        return true;
    if (!startsWithIgnoringCase(text, "@Jotlet"))
        return false;
    // Seven is the length of "@Jotlet"; what follows is compared with the command names.
    std::string command = text.substr(7);
    for (const SoakCommand& row : soakCommands) {
        bool whole = row.value == SOAK_NO_VALUE;
        // A no-value row needs the whole rest to match, ignoring case, while a valued row matches
        // by prefix: "@JotletAboutx" reaches no row, but "@JotletEdgeSizeabc" reaches EdgeSize.
        if (whole ? _stricmp(command.c_str(), row.name) == 0 : startsWithIgnoringCase(command, row.name))
            return true;
    }
    return false;
}

std::string makeJunkText(SoakRandom& random)
{
    std::string text;
    // Six kinds with equal odds: printable noise, a no-value name with something after it, an
    // unknown name, a broken prefix, raw bytes, or an overlong name.
    switch (random.below(6)) {
    case 0:
        for (int n = random.below(30); n > 0; n--)
            text += (char)random.between(0x20, 0x7E);
        break;
    case 1: {
        static const char* const after[] = {" ", " 1", "x", "  ", "\t", "s"};
        const SoakCommand* row;
        // The loop repeats until it lands on a no-value row, so the text after the name keeps it
        // from matching the row.
        do
            row = &soakCommands[random.below(soakCommandCount)];
        while (row->value != SOAK_NO_VALUE);
        text = fuzzCase(random, "@Jotlet") + fuzzCase(random, row->name) + after[random.below(6)];
        break;
    }
    case 2: {
        static const char* const unknown[] = {"",     "Nothing", "Abou", "OnTo",   "Style",  "Width",  "Font",  "Edge",
                                              "Save", "AutoHid", "Sett", "Reload", "SetFoc", " OnTop", "-About"};
        text = fuzzCase(random, "@Jotlet") + unknown[random.below(15)];
        break;
    }
    case 3: {
        static const char* const broken[] = {"@Jotle", "Jotlet",  " @Jotlet",  "@Jot let",
                                             "@Jo",    "#Jotlet", "@J\xF6tlet"};
        // A real command name follows a prefix that is not exactly "@Jotlet".
        text = std::string(broken[random.below(7)]) + soakCommands[random.below(soakCommandCount)].name;
        break;
    }
    case 4:
        for (int n = random.between(1, 40); n > 0; n--)
            text += (char)random.between(1, 255);
        break;
    default:
        text = "@JotletX" + std::string((size_t)random.between(900, 3000), 'A');
        break;
    }
    // Any text that would still reach a row is replaced by a fixed unknown name, so the result
    // never triggers a command.
    return reachesSomeRow(text) ? "@JotletNoSuchCommand" : text;
}
