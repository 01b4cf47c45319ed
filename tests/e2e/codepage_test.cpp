// The byte limit in a double-byte ANSI code page (932): the editor's own
// limit counts characters, yet the file holds 32,767 bytes of ANSI text.
// Typing and pasting stop at that many bytes, Word Wrap moves every byte,
// and every save writes the whole text. Run by
// tests/codepage/run-code-page-932.sh; elsewhere the suite skips.
#include "harness.h"
#include "pinned.h"
#include "note_support.h"

#include <stdlib.h>

namespace {

// "日" in code page 932.
const std::string NICHI = "\x93\xFA";

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; i++)
        text += piece;
    return text;
}

// A key as the keyboard sends it, through the system's input queue.
void typeKey(WORD key)
{
    INPUT input[2] = {};
    for (int i = 0; i < 2; i++) {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = key;
        input[i].ki.dwFlags = i ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(2, input, sizeof(INPUT));
    pumpFor(20);
}

void pasteByKeyboard()
{
    INPUT input[4] = {};
    WORD keys[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
    for (int i = 0; i < 4; i++) {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = keys[i];
        input[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, input, sizeof(INPUT));
    pumpFor(50);
}

class CodePage932 : public NoteTest {
protected:
    void SetUp() override
    {
        if (GetACP() != 932) {
            if (getenv("JOTLET_EXPECT_CODE_PAGE"))
                FAIL() << "the ANSI code page is " << GetACP() << ", not 932";
            GTEST_SKIP() << "needs code page 932 (tests/codepage/run-code-page-932.sh)";
        }
        NoteTest::SetUp();
    }
};

TEST_F(CodePage932, TypingStopsAtTheLastByteTheFileHolds)
{
    // 16,383 characters, 32,766 bytes: the editor's own limit would take
    // another 16,384 characters.
    const std::string memo = repeated(NICHI, 16383);
    ASSERT_TRUE(writeFileBytes(textPath(), memo));
    start();
    ASSERT_EQ(textOf(editor()), memo);
    focusEditorAtEnd();
    typeKey('B');
    EXPECT_EQ(textOf(editor()), memo + "b") << "one byte still fits";
    typeKey('C');
    typeKey(VK_RETURN);
    EXPECT_EQ(textOf(editor()), memo + "b") << "nothing passes the limit";
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero(memo + "b"));
}

TEST_F(CodePage932, PastingStopsAtTheLimitAndWordWrapKeepsEveryByte)
{
    start();
    // 16,000 double-byte characters: half the editor's character limit, and
    // 32,000 bytes.
    const std::string text = repeated(NICHI, 16000);
    ASSERT_TRUE(putTextOnClipboard(text));
    focusEditorAtEnd();
    pasteByKeyboard();
    ASSERT_EQ(textOf(editor()), text);
    pasteByKeyboard();
    EXPECT_EQ(textOf(editor()), text) << "a second paste would make 64,000 bytes";

    const std::string tail = repeated(NICHI, 383) + "x";
    ASSERT_TRUE(putTextOnClipboard(tail));
    focusEditorAtEnd();
    pasteByKeyboard();
    const std::string full = text + tail;
    ASSERT_EQ(full.size(), NOTE_TEXT_LIMIT);
    EXPECT_EQ(textOf(editor()), full) << "a paste that ends exactly at the limit";

    for (int toggle = 0; toggle < 2; toggle++) {
        broadcast("@JotletWordWrap");
        EXPECT_EQ(textOf(editor()), full) << "Word Wrap, toggle " << toggle;
    }
    broadcast("@JotletSaveSettings");
    EXPECT_EQ(readFileBytes(textPath()), withZero(full));
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero(full));
}

TEST_F(CodePage932, AFileLongerThanTheNoteIsCutBetweenCharactersAndKept)
{
    // A lead byte at the last place the note could show would be half a
    // character: the text shown ends before it.
    const std::string file = repeated(NICHI, 20000);
    ASSERT_TRUE(writeFileBytes(textPath(), file));
    start();
    const std::string shown = repeated(NICHI, 16383);
    ASSERT_EQ(shown.size(), NOTE_TEXT_LIMIT - 1);
    EXPECT_EQ(textOf(editor()), shown);
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero(shown));
    std::vector<std::string> kept = filesMatching(pluginFolder, "jotlet-original-*.txt");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), file);
}

// Code page 932 has characters under two byte sequences (the NEC selection
// of IBM's extensions and IBM's own): the note would store such a text with
// the other bytes, so the file is not taken whole and its original is kept.
TEST_F(CodePage932, AFileWhoseBytesWouldChangeIsKept)
{
    // 纊 as NEC's selection writes it, and the same character again as IBM's
    // extension writes it.
    const std::string file = "\xED\x40 and \xFA\x5C";
    ASSERT_TRUE(writeFileBytes(textPath(), file));
    start();
    EXPECT_EQ(wideTextOf(editor()), L"\x7E8A and \x7E8A");
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero("\xFA\x5C and \xFA\x5C"));
    std::vector<std::string> kept = filesMatching(pluginFolder, "jotlet-original-*.txt");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), file);
}

} // namespace
