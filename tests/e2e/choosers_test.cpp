// The colour and font choosers that FontColor, BackColor and SetFont open:
// confirmed and cancelled through the real dialogs, who owns them, and
// commands that arrive while one is open.
#include "harness.h"

#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// The colour chooser's edit boxes for red, green and blue.
const int RED_EDIT = 706;
const int GREEN_EDIT = 707;
const int BLUE_EDIT = 708;
// The font chooser's face and size boxes.
const int FACE_COMBO = 0x470;
const int SIZE_COMBO = 0x472;

// The colour a chooser shows in its edit boxes, as a colour value.
COLORREF shownColor(HWND dialog)
{
    // Each box is read as an unsigned number with no check that it parsed, so a box that is empty
    // or holds text adds 0 to its channel.
    return RGB(GetDlgItemInt(dialog, RED_EDIT, NULL, FALSE), GetDlgItemInt(dialog, GREEN_EDIT, NULL, FALSE),
               GetDlgItemInt(dialog, BLUE_EDIT, NULL, FALSE));
}

// Typing into the boxes is what makes the chooser take a colour.
void typeColor(HWND dialog, COLORREF color)
{
    SetDlgItemInt(dialog, RED_EDIT, GetRValue(color), FALSE);
    SetDlgItemInt(dialog, GREEN_EDIT, GetGValue(color), FALSE);
    SetDlgItemInt(dialog, BLUE_EDIT, GetBValue(color), FALSE);
}

// Formats the colour as lowercase hex the way the settings file holds it, e.g. RGB(10, 20, 30)
// gives "#0a141e"; the 16 bytes hold the 7 characters and the terminator.
std::string colorText(COLORREF color)
{
    char text[16];
    snprintf(text, sizeof(text), "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// What the test saw of a chooser while it was open.
struct ChooserSeen {
    // CLR_INVALID here means nothing is typed, and seeColorChooser checks for it before it types
    // anything.
    COLORREF type = CLR_INVALID; // colour to type in before the button, if any
    // Stays CLR_INVALID if the hook never ran, so the check against the opening colour fails
    // rather than passing by accident.
    COLORREF shown = CLR_INVALID;
    // (HWND)-1 is not NULL, so a test that expects no owner fails when the hook never ran.
    HWND owner = (HWND)-1;
    bool noteEnabled = false;
    HWND note = NULL;
};

// Runs on the open chooser just before its button is pressed. It reads the boxes before it types,
// so shown is the colour the chooser opened on, not the typed one.
void seeColorChooser(HWND dialog, void* context)
{
    ChooserSeen* seen = (ChooserSeen*)context;
    seen->shown = shownColor(dialog);
    seen->owner = GetWindow(dialog, GW_OWNER);
    seen->noteEnabled = IsWindowEnabled(seen->note) != 0;
    if (seen->type != CLR_INVALID)
        typeColor(dialog, seen->type);
}

class Choosers : public OwnNoteTest {
protected:
    void SetUp() override
    {
        OwnNoteTest::SetUp();
        // A failed base setup must not go on to write settings and start a note.
        if (HasFatalFailure())
            return;
        // Known colours are written before start so the note opens on them and every case can
        // compare against them.
        writeSettings(rcPath(),
                      {"jotlet.x: 100", "jotlet.y: 100", "jotlet.fontColor: #123456", "jotlet.backColor: #fedcba"});
        start();
        ASSERT_NE(note(), (HWND)NULL);
        // A memory DC is only a target for WM_CTLCOLOREDIT, so the note's answer can be read back
        // from it.
        dc = CreateCompatibleDC(NULL);
        ASSERT_NE(dc, (HDC)NULL);
    }

    void TearDown() override
    {
        // dc is still NULL if SetUp stopped before creating it.
        if (dc)
            DeleteDC(dc);
        OwnNoteTest::TearDown();
    }

    // Asks the note for the editor's colours as the editor does before it draws.
    HBRUSH editorColors(COLORREF* text, COLORREF* back)
    {
        // Seeds the DC with colours the note never uses, so reading them back shows what the note
        // set and not what was there before.
        SetTextColor(dc, RGB(1, 1, 1));
        SetBkColor(dc, RGB(2, 2, 2));
        HBRUSH brush = (HBRUSH)sendNote(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)editor());
        *text = GetTextColor(dc);
        *back = GetBkColor(dc);
        return brush;
    }

    std::string saved(const char* key)
    {
        // A failed save is reported, but the key is still read so the comparison that follows
        // shows what the file holds.
        EXPECT_EQ(sendBroadcast(note(), "@JotletSaveSettings"), 0);
        return settingsValue(rcPath(), key);
    }

    HDC dc = NULL;
};

// ---- colours ----

struct ColorCase {
    const char* label;
    const char* command;
    int button;
    COLORREF typed; // CLR_INVALID: the chooser's colour is confirmed as it opened
    const char* key;
    // The colour written in SetUp for the key this command changes.
    COLORREF before;
};

// gtest prints a parameter with this, so a failing case shows its label instead of raw bytes.
void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << c.label;
}

const COLORREF PICKED = RGB(10, 20, 30);

// Each command is tried three ways: OK with a typed colour, OK with nothing typed, and Cancel
// after typing, which shows that a typed colour is dropped on Cancel.
const ColorCase colorCases[] = {
    {"FontColorConfirmed", "@JotletFontColor", IDOK, PICKED, "jotlet.fontColor:", RGB(0x12, 0x34, 0x56)},
    {"FontColorKeptAsOpened", "@JotletFontColor", IDOK, CLR_INVALID, "jotlet.fontColor:", RGB(0x12, 0x34, 0x56)},
    {"FontColorCancelled", "@JotletFontColor", IDCANCEL, PICKED, "jotlet.fontColor:", RGB(0x12, 0x34, 0x56)},
    {"BackColorConfirmed", "@JotletBackColor", IDOK, PICKED, "jotlet.backColor:", RGB(0xfe, 0xdc, 0xba)},
    {"BackColorKeptAsOpened", "@JotletBackColor", IDOK, CLR_INVALID, "jotlet.backColor:", RGB(0xfe, 0xdc, 0xba)},
    {"BackColorCancelled", "@JotletBackColor", IDCANCEL, PICKED, "jotlet.backColor:", RGB(0xfe, 0xdc, 0xba)},
};

class ColorChooser : public Choosers, public ::testing::WithParamInterface<ColorCase> { };

TEST_P(ColorChooser, OpensOnTheCurrentColourWithoutOwner)
{
    const ColorCase& c = GetParam();
    bool isBack = strcmp(c.command, "@JotletBackColor") == 0;
    // Only OK with a typed colour changes anything. For example, FontColorCancelled types PICKED
    // but presses IDCANCEL, so after stays #123456.
    bool changes = c.button == IDOK && c.typed != CLR_INVALID;
    bool confirmed = c.button == IDOK;
    COLORREF after = changes ? c.typed : c.before;

    COLORREF text = 0;
    COLORREF back = 0;
    // The brush handle is kept so its identity, and whether it was deleted, can be checked
    // afterwards.
    HBRUSH brushBefore = editorColors(&text, &back);
    ASSERT_EQ(text, RGB(0x12, 0x34, 0x56));
    ASSERT_EQ(back, RGB(0xfe, 0xdc, 0xba));
    ASSERT_EQ(GetObjectType(brushBefore), (DWORD)OBJ_BRUSH);

    ChooserSeen seen;
    seen.type = c.typed;
    seen.note = note();
    LRESULT result;
    {
        DialogAnswerer answerer(c.button);
        answerer.setBeforePress(seeColorChooser, &seen);
        shellLogClear();
        // The answerer's count is checked right after this call, so the chooser has opened and
        // been answered before the broadcast returns.
        result = sendBroadcast(note(), c.command);
        ASSERT_EQ(answerer.count(), 1);
        EXPECT_EQ(answerer.caption(0), "Color");
    }
    pumpMessages();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.shown, c.before) << "opens on the current colour";
    EXPECT_EQ(seen.owner, (HWND)NULL) << "the colour chooser has no owner";
    EXPECT_TRUE(seen.noteEnabled) << "the note stays usable";
    // A confirmed background colour makes a new brush, even the same colour.
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main"), isBack && confirmed ? 1 : 0) << shellLogText();

    HBRUSH brushAfter = editorColors(&text, &back);
    // A background command must leave the text colour as it was, and a font colour command must
    // leave the background as it was.
    EXPECT_EQ(text, isBack ? RGB(0x12, 0x34, 0x56) : after);
    EXPECT_EQ(back, isBack ? after : RGB(0xfe, 0xdc, 0xba));
    ASSERT_EQ(GetObjectType(brushAfter), (DWORD)OBJ_BRUSH);
    LOGBRUSH described = {};
    // GetObjectA returns the number of bytes it wrote, so a full LOGBRUSH means the handle still
    // describes a brush.
    ASSERT_EQ(GetObjectA(brushAfter, sizeof(described), &described), (int)sizeof(described));
    EXPECT_EQ(described.lbColor, isBack ? after : RGB(0xfe, 0xdc, 0xba));
    if (isBack && confirmed) {
        EXPECT_NE(brushAfter, brushBefore);
        // GetObjectType gives 0 for a handle that no longer names an object.
        EXPECT_EQ(GetObjectType(brushBefore), 0u) << "the old brush is deleted";
    } else {
        // Cancel, an unchanged OK and any font colour command keep the very same brush handle.
        EXPECT_EQ(brushAfter, brushBefore);
    }
    // For example, BackColorConfirmed expects "#0a141e", and BackColorKeptAsOpened expects
    // "#fedcba".
    EXPECT_EQ(saved(c.key), colorText(after));
}

// Uses the case labels as test names, such as Answers/ColorChooser.FontColorCancelled.
INSTANTIATE_TEST_SUITE_P(Answers, ColorChooser, ::testing::ValuesIn(colorCases),
                         [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.label); });

// ---- fonts ----

struct FontSeen {
    bool pick = false;
    HWND owner = NULL;
    // Starts true so that a hook that never ran fails the check that the note is disabled.
    bool noteEnabled = true;
    HWND note = NULL;
    LOGFONTA opened = {};
    LOGFONTA chosen = {};
    std::string face;
};

void seeFontChooser(HWND dialog, void* context)
{
    FontSeen* seen = (FontSeen*)context;
    seen->owner = GetWindow(dialog, GW_OWNER);
    seen->noteEnabled = IsWindowEnabled(seen->note) != 0;
    // Read before any pick, so opened is the font the chooser showed first.
    SendMessageA(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, (LPARAM)&seen->opened);
    if (seen->pick) {
        // Another face than the one it opened on, and 14 points.
        HWND faces = GetDlgItem(dialog, FACE_COMBO);
        int count = (int)SendMessageA(faces, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            char face[LF_FACESIZE + 32] = "";
            // Entries too long for the buffer are skipped, so CB_GETLBTEXT cannot write past it.
            if (SendMessageA(faces, CB_GETLBTEXTLEN, i, 0) >= (LRESULT)sizeof(face))
                continue;
            SendMessageA(faces, CB_GETLBTEXT, i, (LPARAM)face);
            // Skips the face the chooser opened on and the '@' vertical faces; the first other
            // face found is the one picked.
            if (strcmp(face, seen->opened.lfFaceName) != 0 && face[0] != '@') {
                seen->face = face;
                SendMessageA(faces, CB_SETCURSEL, i, 0);
                // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand to make the
                // dialog take the new face.
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(FACE_COMBO, CBN_SELCHANGE), (LPARAM)faces);
                break;
            }
        }
        HWND sizes = GetDlgItem(dialog, SIZE_COMBO);
        // -1 searches the whole list. If no entry starts with "14", the selection stays as it was,
        // and the later check that the height is not 12 catches that.
        SendMessageA(sizes, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "14");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(SIZE_COMBO, CBN_SELCHANGE), (LPARAM)sizes);
    }
    // Read after the picks, so chosen is what OK hands back.
    SendMessageA(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, (LPARAM)&seen->chosen);
}

int CALLBACK collectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM context)
{
    if (font->lfFaceName[0] != '@')
        ((std::vector<std::string>*)context)->push_back(font->lfFaceName);
    // Returning nonzero keeps the enumeration going over every family.
    return 1;
}

// A screen font of this system, the last by name: the font chooser has to
// find it rather than open on its first entry.
std::string installedFace()
{
    std::vector<std::string> faces;
    HDC screen = GetDC(NULL);
    LOGFONTA wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // An empty face name with DEFAULT_CHARSET lists every family. A face that appears once per
    // character set only repeats an entry, which does not change the maximum.
    EnumFontFamiliesExA(screen, &wanted, collectFace, (LPARAM)&faces, 0);
    ReleaseDC(NULL, screen);
    std::string last;
    // Takes the greatest name by plain byte comparison. The result is empty if no face was found,
    // and the test asserts against that.
    for (const std::string& face : faces)
        if (face > last)
            last = face;
    return last;
}

std::string editorFontFace(HWND editor, LONG* height)
{
    LOGFONTA described = {};
    GetObjectA((HFONT)SendMessageA(editor, WM_GETFONT, 0, 0), sizeof(described), &described);
    *height = described.lfHeight;
    return described.lfFaceName;
}

TEST_F(Choosers, FontConfirmedTakesFaceAndHeightOnly)
{
    std::string current = installedFace();
    ASSERT_FALSE(current.empty());
    // The note is first set to that face, so the chooser opening on it shows it took the note's
    // font.
    broadcast("@JotletFontFace " + current);
    FontSeen seen;
    seen.pick = true;
    seen.note = note();
    {
        DialogAnswerer answerer(IDOK);
        answerer.setBeforePress(seeFontChooser, &seen);
        shellLogClear();
        EXPECT_EQ(sendBroadcast(note(), "@JotletSetFont"), 0);
        ASSERT_EQ(answerer.count(), 1);
        EXPECT_EQ(answerer.caption(0), "Font");
    }
    pumpMessages();
    EXPECT_EQ(seen.owner, note()) << "the font chooser is owned by the note";
    EXPECT_FALSE(seen.noteEnabled) << "and the note is disabled while it is open";
    // Once the chooser has closed, the note is enabled again.
    EXPECT_TRUE(IsWindowEnabled(note()));
    EXPECT_EQ(seen.opened.lfFaceName, current) << "opens on the note's font";
    ASSERT_FALSE(seen.face.empty()) << "no other face to pick";
    ASSERT_STREQ(seen.chosen.lfFaceName, seen.face.c_str());
    ASSERT_LT(seen.chosen.lfHeight, 0) << "a character height";
    // 12 is the height the note has with these settings, as the cancel test shows, so a new height
    // proves the size pick took effect.
    ASSERT_NE(-seen.chosen.lfHeight, 12);

    EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main"), 1);
    LONG height = 0;
    EXPECT_EQ(editorFontFace(editor(), &height), seen.face);
    // The editor's font holds the height as a positive number, the magnitude of the chooser's
    // negative character height.
    EXPECT_EQ(height, -seen.chosen.lfHeight);
    EXPECT_EQ(saved("jotlet.font:"), seen.face);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.fontHeight:"), std::to_string(-seen.chosen.lfHeight));
}

TEST_F(Choosers, FontCancelledChangesNothing)
{
    // The comma makes the note save first, so fileBefore is the file exactly as the note writes it
    // now.
    std::string fileBefore = (sendBroadcast(note(), "@JotletSaveSettings"), readFileBytes(rcPath()));
    FontSeen seen;
    seen.pick = true;
    seen.note = note();
    {
        DialogAnswerer answerer(IDCANCEL);
        answerer.setBeforePress(seeFontChooser, &seen);
        shellLogClear();
        EXPECT_EQ(sendBroadcast(note(), "@JotletSetFont"), 0);
        ASSERT_EQ(answerer.count(), 1);
    }
    pumpMessages();
    ASSERT_FALSE(seen.face.empty());
    // A cancelled font chooser causes no shell call at all.
    EXPECT_EQ(shellLogCount(), 0) << shellLogText();
    LONG height = 0;
    // With no font in the settings, the note uses Tahoma at 12.
    EXPECT_EQ(editorFontFace(editor(), &height), "Tahoma");
    EXPECT_EQ(height, 12);
    EXPECT_EQ((sendBroadcast(note(), "@JotletSaveSettings"), readFileBytes(rcPath())), fileBefore);
}

// ---- commands that arrive while a chooser is open ----

struct NestedColors {
    HWND note;
    std::string rcPath;
    int opened = 0;
    HWND first = NULL;
    HWND second = NULL;
    std::string savedInside; // the colour written while the first chooser was still open
};

const COLORREF FIRST = RGB(200, 100, 50);
const COLORREF SECOND = RGB(1, 2, 3);

// The first chooser, before its OK, receives a second "@JotletFontColor";
// the second chooser opens inside it and takes its colour at once.
void answerNested(HWND dialog, void* context)
{
    // The first call's broadcast opens the second chooser and returns only after that chooser was
    // answered with SECOND. That is why the save inside the first call already finds SECOND.
    NestedColors* nested = (NestedColors*)context;
    nested->opened++;
    if (nested->opened == 1) {
        nested->first = dialog;
        EXPECT_EQ(sendBroadcast(nested->note, "@JotletFontColor"), 0);
        EXPECT_EQ(sendBroadcast(nested->note, "@JotletSaveSettings"), 0);
        nested->savedInside = settingsValue(nested->rcPath, "jotlet.fontColor:");
        // The first chooser's colour is typed after the nested one returned, so its OK is the last
        // colour applied.
        typeColor(dialog, FIRST);
    } else {
        nested->second = dialog;
        typeColor(dialog, SECOND);
    }
}

TEST_F(Choosers, SecondColourChooserInsideTheFirstAppliesInOrder)
{
    NestedColors nested;
    nested.note = note();
    nested.rcPath = rcPath();
    {
        DialogAnswerer answerer(IDOK);
        answerer.setBeforePress(answerNested, &nested);
        EXPECT_EQ(sendBroadcast(note(), "@JotletFontColor"), 0);
        EXPECT_EQ(answerer.count(), 2);
    }
    pumpMessages();
    ASSERT_EQ(nested.opened, 2);
    // Two different handles show that the second chooser was a separate dialog and not the first
    // one reused.
    EXPECT_NE(nested.first, nested.second);
    EXPECT_EQ(nested.savedInside, colorText(SECOND)) << "the second chooser's colour applies when it returns";
    COLORREF text = 0;
    COLORREF back = 0;
    editorColors(&text, &back);
    EXPECT_EQ(text, FIRST) << "then the first's, when the first returns";
    EXPECT_EQ(saved("jotlet.fontColor:"), colorText(FIRST));
}

struct NestedWrap {
    HWND note;
    HWND editorBefore = NULL;
    HWND editorInside = NULL;
    bool oldEditorAlive = true;
};

void wrapWhileChoosing(HWND dialog, void* context)
{
    NestedWrap* nested = (NestedWrap*)context;
    // The editor is found as the note's child of class "Edit", both before and after the wrap
    // command.
    nested->editorBefore = FindWindowExA(nested->note, NULL, "Edit", NULL);
    EXPECT_EQ(sendBroadcast(nested->note, "@JotletWordWrap"), 0);
    nested->editorInside = FindWindowExA(nested->note, NULL, "Edit", NULL);
    // Checked after the wrap, so the flag tells whether the old editor survived its replacement.
    nested->oldEditorAlive = IsWindow(nested->editorBefore) != 0;
    typeColor(dialog, PICKED);
}

TEST_F(Choosers, WordWrapWhileTheColourChooserIsOpenReplacesTheEditor)
{
    // Text is set first, so the test can show that it moves to the new editor.
    ASSERT_TRUE(SetWindowTextA(editor(), "kept across the new editor"));
    NestedWrap nested;
    nested.note = note();
    {
        DialogAnswerer answerer(IDOK);
        answerer.setBeforePress(wrapWhileChoosing, &nested);
        EXPECT_EQ(sendBroadcast(note(), "@JotletFontColor"), 0);
        EXPECT_EQ(answerer.count(), 1);
    }
    pumpMessages();
    ASSERT_NE(nested.editorBefore, (HWND)NULL);
    EXPECT_NE(nested.editorInside, nested.editorBefore);
    EXPECT_FALSE(nested.oldEditorAlive);
    EXPECT_EQ(editor(), nested.editorInside);
    EXPECT_TRUE(IsWindowVisible(editor()));
    // A missing ES_AUTOHSCROLL is how the new editor wraps its lines.
    EXPECT_EQ(GetWindowLongA(editor(), GWL_STYLE) & ES_AUTOHSCROLL, 0) << "a wrapping editor";
    EXPECT_EQ(editorText(), "kept across the new editor");
    COLORREF text = 0;
    COLORREF back = 0;
    editorColors(&text, &back);
    EXPECT_EQ(text, PICKED);
    EXPECT_EQ(saved("jotlet.fontColor:"), colorText(PICKED));
    // Reads the file that saved() wrote on the line before.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.wordWrap:"), "true");
}

} // namespace
