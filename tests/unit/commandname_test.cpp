// The prefix of a renamed copy: "@" + its name, in any letter case, and the
// command after it. Names that begin alike take only their own texts.
#include <gtest/gtest.h>

#include "commands/commandtext.h"

namespace {

struct NameRow {
    const char* text;
    const char* name;
    const char* command; // null: the text is not for this name
};

const NameRow nameRows[] = {
    {"@JotletOnTop", "Jotlet", "OnTop"},
    {"@JotletOnTop", "JotletOn", "Top"},
    {"@jotletontop", "JotletOn", "top"},
    {"@JotletOnTop", "JotletOnTopX", nullptr},
    {"@ShoppingAppend milk", "shopping", "Append milk"},
    {"@ShoppingAppend milk", "Shop", "pingAppend milk"},
    {"@jotlet-workToggle", "jotlet-work", "Toggle"},
    {"@jotlet_workToggle", "jotlet-work", nullptr},
    {"Shopping", "Shopping", nullptr},
    {"@Shopping", "Shopping", ""},
    {"@", "Shopping", nullptr},
    {"", "Shopping", nullptr},
    {" @ShoppingOnTop", "Shopping", nullptr},
};

TEST(CommandTextName, TheNoteNameTakesItsOwnTextsOnly)
{
    for (const NameRow& row : nameRows) {
        SCOPED_TRACE(std::string(row.text) + " for " + row.name);
        const char* command = commandAfterName(row.text, row.name);
        if (!row.command) {
            EXPECT_EQ(command, nullptr);
            continue;
        }
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command, row.text + 1 + strlen(row.name)) << "points into the text";
        EXPECT_STREQ(command, row.command);
    }
    EXPECT_EQ(commandAfterName(nullptr, "Shopping"), nullptr);
}

} // namespace
