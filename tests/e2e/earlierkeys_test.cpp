// The select-all mistake as a user makes it and mends it, through the X
// server (realinput.h): a memo, Ctrl+A, one word, autosave, quit; at the next
// start the menu's Earlier Texts lists the memo, picking it brings it back
// whole, and one Ctrl+Z returns to the one word. The memo is stored in each
// form a start reads; the code page 932 row runs under
// tests/codepage/run-code-page-932.sh.
#include "harness.h"
#include "realinput.h"

#include <stdlib.h>

#include "shell/menu.h"

namespace {

const int NOTE_X = 300;
const int NOTE_Y = 300;
const int EDGE = 8;
const int INPUT_WAIT_MS = 5000;

struct MemoForm {
    const char* label;
    unsigned codePage; // the ANSI code page the row needs; 0 for any
    std::string stored;
    std::wstring text;
    std::string titleWords; // the start of the memo as the menu's title shows it
};

void PrintTo(const MemoForm& form, std::ostream* out)
{
    *out << form.label;
}

const MemoForm forms[] = {
    {"Ansi",
     1252,
     std::string("Caf\xE9 list: cr\xE8me, \xE6" "bleskiver\r\nsecond line of the memo") + '\0',
     L"Caf\u00E9 list: cr\u00E8me, \u00E6bleskiver\r\nsecond line of the memo",
     "Caf\xE9 list: cr\xE8me"},
    {"Utf8",
     0,
     std::string("\xEF\xBB\xBFShopping: Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\r\nline two") + '\0',
     L"Shopping: Gr\u00FC\u00DFe \u2014 \u65E5\u672C\r\nline two",
     "Shopping: Gr"},
    {"CodePage932",
     932,
     // "日本語のメモ" and "二行目" in code page 932.
     std::string("\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x81\x83\x82\r\n\x93\xF1\x8D\x73\x96\xDA") + '\0',
     L"\u65E5\u672C\u8A9E\u306E\u30E1\u30E2\r\n\u4E8C\u884C\u76EE",
     "\x93\xFA\x96\x7B\x8C\xEA"},
};

std::vector<std::string> autosavedNote()
{
    return {"jotlet.x: " + std::to_string(NOTE_X),
            "jotlet.y: " + std::to_string(NOTE_Y),
            "jotlet.width: 260",
            "jotlet.height: 150",
            "jotlet.edgeSize: " + std::to_string(EDGE),
            "jotlet.autoSave: true",
            "jotlet.saveInterval(sec): 1"};
}

// Started without the placement tests' message recorder: its ANSI subclass
// would take the editor's characters through the code page.
class EarlierTextsByHand : public NoteTest, public ::testing::WithParamInterface<MemoForm> {
protected:
    void SetUp() override
    {
        const MemoForm& form = GetParam();
        if (form.codePage && GetACP() != form.codePage) {
            const char* expected = getenv("JOTLET_EXPECT_CODE_PAGE");
            if (expected && (unsigned)atoi(expected) == form.codePage)
                FAIL() << "the ANSI code page is " << GetACP() << ", not " << form.codePage;
            GTEST_SKIP() << "needs code page " << form.codePage;
        }
        NoteTest::SetUp();
    }

    void startNote()
    {
        writeSettings(rcPath(), autosavedNote());
        start();
        ASSERT_NE(editor(), (HWND)NULL);
    }

    void TearDown() override
    {
        shellHideMenus();
        NoteTest::TearDown();
    }

    void clickAt(POINT at, const char* button)
    {
        std::vector<std::string> click = pointerTo(at);
        click.insert(click.end(), {"click", button});
        ASSERT_EQ(xdotool(click), "");
    }

    void clickIntoText()
    {
        clickAt({NOTE_X + 40, NOTE_Y + 20}, "1");
        for (int waited = 0; waited < INPUT_WAIT_MS && GetFocus() != editor(); waited += 20)
            pumpFor(20);
        ASSERT_EQ(GetFocus(), editor()) << "the click did not reach the editor";
    }

    // The entry's middle on the screen, clicked as a hand would.
    void clickMenuEntry(const char* menuId, const std::string& title)
    {
        RECT entry;
        ASSERT_TRUE(shellMenuItemRect(menuId, title.c_str(), &entry)) << title;
        POINT at = {(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
        ASSERT_TRUE(ClientToScreen(shellMenuWindow(menuId), &at));
        clickAt(at, "1");
    }

    void waitFor(bool (*done)(EarlierTextsByHand*, const void*), const void* context)
    {
        for (int waited = 0; waited < INPUT_WAIT_MS && !done(this, context); waited += 20)
            pumpFor(20);
    }
};

std::string units(const std::wstring& text)
{
    std::string out;
    char unit[8];
    for (wchar_t c : text) {
        snprintf(unit, sizeof(unit), "%04X ", (unsigned)c);
        out += unit;
    }
    return out;
}

bool editorHolds(EarlierTextsByHand* test, const void* text)
{
    (void)test;
    return wideTextOf(noteEditor()) == *(const std::wstring*)text;
}

bool fileHolds(EarlierTextsByHand*, const void* pathAndBytes)
{
    const std::pair<std::string, std::string>& p = *(const std::pair<std::string, std::string>*)pathAndBytes;
    return readFileBytes(p.first) == p.second;
}

bool menuOpen(EarlierTextsByHand*, const void* menuId)
{
    return shellMenuIsOpen((const char*)menuId);
}

TEST_P(EarlierTextsByHand, SelectAllMistakeIsMendedFromTheMenu)
{
    const MemoForm& form = GetParam();
    ASSERT_TRUE(writeFileBytes(textPath(), form.stored));
    startNote();
    ASSERT_EQ(units(wideTextOf(editor())), units(form.text)) << "the memo as stored";

    // The mistake: everything selected and typed over, then autosaved.
    clickIntoText();
    ASSERT_EQ(xdotool({"key", "ctrl+a", "type", "word"}), "");
    const std::wstring word = L"word";
    waitFor(editorHolds, &word);
    ASSERT_TRUE(wideTextOf(editor()) == word);
    const std::pair<std::string, std::string> saved = {textPath(), std::string("word") + '\0'};
    waitFor(fileHolds, &saved);
    ASSERT_EQ(readFileBytes(textPath()), saved.second) << "autosave wrote the one word";
    stop();
    unload();

    // The next day, so to speak: the note starts on the one word.
    startNote();
    ASSERT_TRUE(wideTextOf(editor()) == word);
    clickAt({NOTE_X + EDGE / 2, NOTE_Y + 75}, "3");
    waitFor(menuOpen, "JTL_Main");
    ASSERT_TRUE(shellMenuIsOpen("JTL_Main")) << shellLogText();
    clickMenuEntry("JTL_Main", "Earlier Texts");
    waitFor(menuOpen, "JTL_Earlier");
    ASSERT_TRUE(shellMenuIsOpen("JTL_Earlier"));

    std::string page = snapshotPage(openMenuSnapshot("JTL_Earlier"), "JTL_Earlier");
    std::vector<std::string> lines = split(page, '\n');
    ASSERT_GE(lines.size(), 2u) << page;
    std::vector<std::string> first = split(lines[1], '\t');
    ASSERT_EQ(first.size(), 12u) << page;
    const std::string title = first[4];
    EXPECT_NE(title.find(form.titleWords), std::string::npos) << "the newest entry is the memo: " << title;
    EXPECT_EQ(first[5].rfind("@JotletRestore ", 0), 0u) << first[5];

    clickMenuEntry("JTL_Earlier", title);
    waitFor(editorHolds, &form.text);
    EXPECT_EQ(units(wideTextOf(editor())), units(form.text)) << "the memo is back whole";
    EXPECT_FALSE(shellMenuIsOpen("JTL_Main")) << "the pick closed the menus";

    clickIntoText();
    ASSERT_EQ(xdotool({"key", "ctrl+z"}), "");
    waitFor(editorHolds, &word);
    EXPECT_TRUE(wideTextOf(editor()) == word) << "one Ctrl+Z returns to the one word";
}

INSTANTIATE_TEST_SUITE_P(Forms, EarlierTextsByHand, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<MemoForm>& info) { return std::string(info.param.label); });

} // namespace
