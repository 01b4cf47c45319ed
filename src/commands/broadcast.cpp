#include "commands/broadcast.h"

#include "commands/actions.h"
#include "commands/choosers.h"
#include "commands/commandrows.h"
#include "commands/commandtext.h"
#include "commands/earliertexts.h"
#include "storage/notetext.h"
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

static void dispatchCommand(const char* command)
{
    for (const CommandRow& row : commandTable) {
        if (!commandMatches(command, row.name, row.match))
            continue;
        if (row.plain) {
            row.plain();
            return;
        }
        // A prefix command that stops right after its name has no value
        // to read and is ignored.
        const char* value = commandValue(command, row.name);
        if (!value)
            return;
        if (row.withNumber)
            row.withNumber(readCommandInteger(value));
        else
            row.withText(value);
        return;
    }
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
    const char* command = commandAfterPrefix(text);
    if (command)
        dispatchCommand(command);
}
