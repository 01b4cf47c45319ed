#include "commands/broadcast.h"

#include "commands/actions.h"
#include "commands/choosers.h"
#include "commands/commandrows.h"
#include "commands/commandtext.h"
#include "commands/earliertexts.h"
#include "commands/othernotes.h"
#include "storage/notename.h"
#include "storage/notetext.h"
#include "window/append.h"
#include "window/appearance.h"
#include "window/autohide.h"
#include "window/docking.h"
#include "window/editor.h"
#include "window/layering.h"
#include "window/placement.h"

// One typed column per kind of value: exactly one effect is set.
struct CommandRow {
    const char* name;
    MatchKind match;
    void (*plain)();
    void (*withNumber)(int number);
    void (*withText)(const char* text);
};

#define PLAIN_ROW(name, effect) {name, MATCH_WHOLE, effect, 0, 0},
#define NUMBER_ROW(name, effect) {name, MATCH_PREFIX, 0, effect, 0},
#define TEXT_ROW(name, effect) {name, MATCH_PREFIX, 0, 0, effect},

static const CommandRow commandTable[] = {JOTLET_COMMAND_ROWS(PLAIN_ROW, NUMBER_ROW, TEXT_ROW)};

static const CommandRow* rowOf(const char* command)
{
    for (const CommandRow& row : commandTable)
        if (commandMatches(command, row.name, row.match))
            return &row;
    return 0;
}

static void dispatchCommand(const CommandRow& row, const char* command)
{
    if (row.plain) {
        row.plain();
        return;
    }
    // A prefix command that stops right after its name has no value to read
    // and is ignored.
    const char* value = commandValue(command, row.name);
    if (!value)
        return;
    if (row.withNumber)
        row.withNumber(readCommandInteger(value));
    else
        row.withText(value);
}

// A text that spells a command for this note may spell one for a copy whose
// name begins with this one's ("@JotletPluginToggle" is PluginToggle for
// "Jotlet" and Toggle for "JotletPlugin"): the longer name is the one the
// sender wrote out, and takes it.
static bool meantForLongerName(const char* text, const char* command)
{
    // Looking for the other notes asks the system about every window of the
    // thread: it is done only where some end of the command is a command too
    // and what comes before that end could lengthen a name.
    bool couldBe = false;
    for (const char* end = command + 1; *end && !couldBe; end++) {
        char added = end[-1];
        bool nameCharacter = (added >= 'a' && added <= 'z') || (added >= 'A' && added <= 'Z') ||
            (added >= '0' && added <= '9') || added == '-' || added == '_';
        if (!nameCharacter)
            break;
        couldBe = rowOf(end) != 0;
    }
    if (!couldBe)
        return false;
    OtherNotes others;
    findLongerNamedNotes(&others);
    for (int i = 0; i < others.count; i++) {
        const char* command = commandAfterName(text, others.names[i]);
        if (command && rowOf(command))
            return true;
    }
    return false;
}

// The text is the sender's and lasts only for this message; values are read
// before any command opens a modal window, and nothing keeps a pointer to it.
void handleBroadcast(const char* text)
{
    if (!text)
        return;
    if (equalsIgnoringCase(text, "@BBShowPlugins"))
        showPlugins(true);
    else if (equalsIgnoringCase(text, "@BBHidePlugins"))
        showPlugins(false);
    // A text for another note costs this one a comparison of its prefix.
    const char* command = commandAfterName(text, noteName());
    const CommandRow* row = command ? rowOf(command) : 0;
    if (row && !meantForLongerName(text, command))
        dispatchCommand(*row, command);
}
