// The note's looks: its font and brush, the editor's colours, and the frame
// painted with the shell's style item, read back pixel by pixel.
#include "harness.h"
#include "note_support.h"
#include "shell/style.h"

#include <stdio.h>

namespace {

// The note of the picture tests: wide margins, so the frame's fill shows
// between the widest built-in border and the editor.
const int WIDTH = 300;
// With WIDTH, a 300 by 120 note whose editor sits EDGE, 8, pixels in on every side.
const int HEIGHT = 120;
const int EDGE = 8;
// Where the margin's fill is sampled, counted from the window's edge.
const int MARGIN_INSET = EDGE - 2;
// Per-pixel slack (sum over the channels) for the painter's rounding.
const int TOLERANCE = 6;

// The picture tests' place, size, edge and snapping, with the test's own lines added after them.
std::vector<std::string> pictureSettings(std::vector<std::string> more = {})
{
    std::vector<std::string> lines = {
        "jotlet.x: 400",
        "jotlet.y: 300",
        "jotlet.width: " + std::to_string(WIDTH),
        "jotlet.height: " + std::to_string(HEIGHT),
        "jotlet.edgeSize: " + std::to_string(EDGE),
        "jotlet.snapWindow: false",
    };
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// GetSettingPtr hands back the shell's style item for a STYLE_ index, read here as a ShellStyle.
const ShellStyle& shellItem(int index)
{
    return *static_cast<const ShellStyle*>(GetSettingPtr(index));
}

// A straight line from from to to, cut off by integer division; steps of 0 or less give from. For
// 0 to 255 at step 60 of 119: 255 * 60 / 119 = 128.
int channelBetween(int from, int to, int step, int steps)
{
    return steps <= 0 ? from : from + (to - from) * step / steps;
}

// Each channel on its own line between the two colours.
COLORREF colourBetween(COLORREF from, COLORREF to, int step, int steps)
{
    return RGB(channelBetween(GetRValue(from), GetRValue(to), step, steps),
               channelBetween(GetGValue(from), GetGValue(to), step, steps),
               channelBetween(GetBValue(from), GetBValue(to), step, steps));
}

// What a style item shows at (x, y) of a width x height frame.
COLORREF frameColourAt(const ShellStyle& item, int x, int y, int width, int height, bool withBorder)
{
    // The border width is held within 0 to STYLE_BORDER_MAX; with the border on, the ring that
    // wide on every side is borderColor, and the top byte of each colour is masked off.
    int border = item.borderWidth < 0 ? 0 : item.borderWidth > STYLE_BORDER_MAX ? STYLE_BORDER_MAX : item.borderWidth;
    if (withBorder && (x < border || y < border || x >= width - border || y >= height - border))
        return item.borderColor & 0xFFFFFF;
    COLORREF from = item.colorFrom & 0xFFFFFF;
    COLORREF to = item.colorTo & 0xFFFFFF;
    // A vertical fill runs from colorFrom at y 0 to colorTo at the last row, a horizontal one over
    // x in the same way; any other fill is colorFrom alone.
    if (item.fill == STYLE_FILL_VERTICAL)
        return colourBetween(from, to, y, height - 1);
    if (item.fill == STYLE_FILL_HORIZONTAL)
        return colourBetween(from, to, x, width - 1);
    return from;
}

// The four corners and the four edge midpoints: inside the border's ring whenever it is drawn.
std::vector<POINT> outermostPoints()
{
    return {{0, 0},         {WIDTH - 1, 0},  {0, HEIGHT - 1},         {WIDTH - 1, HEIGHT - 1},
            {WIDTH / 2, 0}, {0, HEIGHT / 2}, {WIDTH - 1, HEIGHT / 2}, {WIDTH / 2, HEIGHT - 1}};
}

// Points between the frame's edge and the editor: x and y 6 or 7 from each side, which lie past a
// border of up to 6 pixels and outside the editor, which starts at 8.
std::vector<POINT> marginPoints()
{
    const int right = WIDTH - 1 - MARGIN_INSET;
    const int low = HEIGHT - 1 - MARGIN_INSET;
    return {{MARGIN_INSET, HEIGHT / 2},   {right, HEIGHT / 2}, {WIDTH / 2, MARGIN_INSET}, {WIDTH / 2, low},
            {MARGIN_INSET, MARGIN_INSET}, {right, low},        {EDGE - 1, HEIGHT / 3},    {WIDTH - EDGE, HEIGHT / 3}};
}

void expectFrame(const Picture& picture, const ShellStyle& item, bool withBorder)
{
    // The points below assume the picture is the full 300 by 120 note.
    ASSERT_EQ(picture.width, WIDTH);
    ASSERT_EQ(picture.height, HEIGHT);
    std::vector<POINT> points = outermostPoints();
    std::vector<POINT> margin = marginPoints();
    points.insert(points.end(), margin.begin(), margin.end());
    for (const POINT& p : points) {
        COLORREF expected = frameColourAt(item, p.x, p.y, WIDTH, HEIGHT, withBorder);
        COLORREF seen = picture.at(p.x, p.y);
        // The seen colour may differ from the computed one by TOLERANCE summed over the channels.
        EXPECT_LE(colourDistance(seen, expected), TOLERANCE)
            << "at " << p.x << "," << p.y << ": seen 0x" << std::hex << seen << ", expected 0x" << expected;
    }
}

// A type from STYLE_TOOLBAR to STYLE_CLOCK paints with its own item; any other paints as the
// toolbar.
int expectedIndex(int styleType)
{
    return styleType >= STYLE_TOOLBAR && styleType <= STYLE_CLOCK ? styleType : STYLE_TOOLBAR;
}

// Takes "#RRGGBB" past its '#' into a COLORREF: "#123456" gives RGB(0x12, 0x34, 0x56); text sscanf
// cannot read leaves 0, black.
COLORREF parseColour(const std::string& hex)
{
    unsigned value = 0;
    sscanf(hex.c_str() + 1, "%x", &value);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

HFONT editorFont()
{
    return (HFONT)SendMessageA(noteEditor(), WM_GETFONT, 0, 0);
}

// The note's answer to WM_CTLCOLOREDIT, asked as for the editor; the message needs a device
// context, which is given back after.
HBRUSH editorBrush()
{
    HDC dc = GetDC(noteEditor());
    HBRUSH brush = (HBRUSH)SendMessageA(findOwnNote(), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)noteEditor());
    ReleaseDC(noteEditor(), dc);
    return brush;
}

// CLR_INVALID for anything that is not a solid brush, so a comparison with a real colour fails.
COLORREF brushColour(HBRUSH brush)
{
    LOGBRUSH described = {};
    if (GetObjectA(brush, sizeof(described), &described) != sizeof(described) || described.lbStyle != BS_SOLID)
        return CLR_INVALID;
    return described.lbColor;
}

// The editor's area shows the text in font on back; smoothed glyph edges mix
// the two (font and back here are pure red and pure green), nothing else.
void expectEditorArea(const Picture& picture, COLORREF font, COLORREF back)
{
    // A pixel is stray unless its blue is at most 2 and red and green add to 250 or more: pure
    // red, pure green and their smoothed mixes pass.
    int fontPixels = 0, backPixels = 0, strayPixels = 0;
    for (int y = EDGE; y < HEIGHT - EDGE; y++)
        for (int x = EDGE; x < WIDTH - EDGE; x++) {
            COLORREF seen = picture.at(x, y);
            fontPixels += seen == font;
            backPixels += seen == back;
            bool mixed = GetBValue(seen) <= 2 && GetRValue(seen) + GetGValue(seen) >= 250;
            strayPixels += !mixed;
        }
    // 284 by 104 pixels, 29536; more than half must be the back colour.
    const int area = (WIDTH - 2 * EDGE) * (HEIGHT - 2 * EDGE);
    EXPECT_GT(fontPixels, 100) << "the text is drawn in fontColor";
    EXPECT_GT(backPixels, area / 2) << "the editor is filled with backColor";
    EXPECT_EQ(strayPixels, 0) << "no frame and no other colour inside the editor";
}

class Appearance : public NoteTest {
protected:
    void TearDown() override
    {
        // The styles are reset after the note is gone, so the next test paints from the shell's
        // default items.
        NoteTest::TearDown();
        shellResetStyles();
    }
};

// Three colour pairs: the first start reads the settings, each later pair comes by reload.
TEST_F(Appearance, EditorColoursComeFromTheSettings)
{
    struct Colours {
        const char* font;
        const char* back;
    } cases[] = {{"#FF0000", "#00FF00"}, {"#123456", "#FEDCBA"}, {"#000000", "#FFFFFF"}};
    HBRUSH previous = NULL;
    for (const Colours& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " on " + c.back);
        writeSettings(rcPath(),
                      {std::string("jotlet.fontColor: ") + c.font, std::string("jotlet.backColor: ") + c.back});
        if (!running)
            start();
        else
            broadcast("@JotletReloadSettings");
        const COLORREF font = parseColour(c.font);
        const COLORREF back = parseColour(c.back);

        HDC dc = CreateCompatibleDC(NULL);
        ASSERT_NE(dc, (HDC)NULL);
        // Mode and colours that no case uses, so each expectation sees what the note set and not
        // what the context had.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        HBRUSH brush = (HBRUSH)SendMessageA(findOwnNote(), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)noteEditor());
        EXPECT_EQ(GetTextColor(dc), font);
        EXPECT_EQ(GetBkColor(dc), back);
        EXPECT_EQ(GetBkMode(dc), OPAQUE);
        EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
        EXPECT_EQ(brushColour(brush), back);
        // Asked twice, the note gives the same brush.
        EXPECT_EQ((HBRUSH)SendMessageA(findOwnNote(), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)noteEditor()), brush)
            << "the colour message hands out the kept brush and makes none";
        DeleteDC(dc);
        // After the reload the brush of the case before is no GDI object any more.
        if (previous)
            EXPECT_EQ(GetObjectType(previous), 0u) << "the reload released the old brush";
        previous = brush;
    }
}

TEST_F(Appearance, StyleChangesKeepExactlyOneFontAndOneBrush)
{
    writeSettings(rcPath(), {"jotlet.backColor: #3C5A78"});
    start();
    // Wine answers 0 here; on Windows the count must not grow.
    DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    std::vector<HFONT> oldFonts;
    std::vector<HBRUSH> oldBrushes;
    HFONT font = editorFont();
    HBRUSH brush = editorBrush();
    ASSERT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    ASSERT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
    const char* const actions[] = {"FontSize", "HOST_MSG_REDRAW", "HOST_MSG_RECONFIGURE"};
    // 200 rounds over the three actions in turn, with font heights from 8 to 47.
    for (int i = 0; i < 200; i++) {
        const int action = i % 3;
        SCOPED_TRACE(std::string(actions[action]) + " in round " + std::to_string(i));
        const int height = 8 + i % 40;
        if (action == 0)
            broadcast("@JotletFontSize " + std::to_string(height));
        else
            shellSendToRegistered(action == 1 ? HOST_MSG_REDRAW : HOST_MSG_RECONFIGURE, 0, 0);
        pumpMessages();
        oldFonts.push_back(font);
        oldBrushes.push_back(brush);
        font = editorFont();
        brush = editorBrush();
        ASSERT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
        ASSERT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
        // A handle that changed in this round must already be deleted.
        if (oldFonts.back() != font)
            ASSERT_EQ(GetObjectType(oldFonts.back()), 0u) << "the font before was released";
        if (oldBrushes.back() != brush)
            ASSERT_EQ(GetObjectType(oldBrushes.back()), 0u) << "the brush before was released";
        if (action == 0) {
            LOGFONTA described = {};
            ASSERT_EQ(GetObjectA(font, sizeof(described), &described), (int)sizeof(described));
            EXPECT_EQ(described.lfHeight, height);
        }
    }
    // After all rounds no earlier font or brush but the current ones is still alive.
    int alive = 0;
    for (HFONT old : oldFonts)
        alive += old != font && GetObjectType(old) != 0;
    for (HBRUSH old : oldBrushes)
        alive += old != brush && GetObjectType(old) != 0;
    EXPECT_EQ(alive, 0) << "of " << oldFonts.size() << " earlier fonts and brushes";
    EXPECT_EQ(brushColour(brush), RGB(0x3C, 0x5A, 0x78)) << "the brush is still made from backColor";
    DWORD objectsAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (objectsBefore != 0)
        EXPECT_LE(objectsAfter, objectsBefore + 2);
}

TEST_F(Appearance, FrameShowsTheStyleItemAndTheEditorItsColours)
{
    // Pure red and pure green, so that expectEditorArea's test for mixed pixels holds.
    const COLORREF font = RGB(255, 0, 0);
    const COLORREF back = RGB(0, 255, 0);
    writeSettings(rcPath(),
                  pictureSettings({"jotlet.fontColor: #FF0000", "jotlet.backColor: #00FF00", "jotlet.fontHeight: 40",
                                   "jotlet.showBorder: true"}));
    ASSERT_TRUE(writeFileBytes(textPath(), "XXXX"));
    start();
    Picture picture;
    ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
    expectFrame(picture, shellItem(STYLE_TOOLBAR), true);

    expectEditorArea(picture, font, back);
    // A repaint of the frame alone leaves the editor's pixels alone.
    ASSERT_TRUE(RedrawWindow(findOwnNote(), NULL, NULL, RDW_INVALIDATE | RDW_NOCHILDREN));
    ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
    expectFrame(picture, shellItem(STYLE_TOOLBAR), true);
    expectEditorArea(picture, font, back);
    // The editor starts exactly edgeSize pixels in, on every side.
    const int y = HEIGHT - EDGE - 1;
    EXPECT_EQ(picture.at(EDGE, y), back);
    EXPECT_EQ(picture.at(WIDTH - EDGE - 1, y), back);
    EXPECT_EQ(picture.at(WIDTH - EDGE - 1, EDGE), back);
    EXPECT_NE(picture.at(EDGE - 1, y), back);
    EXPECT_NE(picture.at(WIDTH - EDGE, y), back);
    EXPECT_NE(picture.at(WIDTH - EDGE - 1, EDGE - 1), back);
    EXPECT_NE(picture.at(WIDTH - EDGE - 1, HEIGHT - EDGE), back);

    // What a person sees, kept beside the test program.
    RECT onScreen = {};
    ASSERT_TRUE(GetWindowRect(findOwnNote(), &onScreen));
    Picture screen;
    ASSERT_TRUE(captureScreen(onScreen, &screen));
    const std::string shot = testExeFolder() + "note-screenshot.bmp";
    ASSERT_TRUE(saveBitmap(screen, shot));
    // A saved bitmap file starts with the bytes "BM".
    EXPECT_EQ(readFileBytes(shot).substr(0, 2), "BM");
}

TEST_F(Appearance, StyleTypeChoosesTheFrameAndOutOfRangeTypesPaintAsToolbar)
{
    writeSettings(rcPath(), pictureSettings());
    start();
    Picture picture;
    ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
    expectFrame(picture, shellItem(STYLE_TOOLBAR), true);
    // In-range and out-of-range types mixed, each changed by broadcast on the running note;
    // expectedIndex says which item each one should paint with.
    for (int styleType : {2, 3, 4, 5, 6, 1, 9, 0, -1, 7}) {
        SCOPED_TRACE("style type " + std::to_string(styleType));
        broadcast("@JotletStyleType " + std::to_string(styleType));
        ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
        expectFrame(picture, shellItem(expectedIndex(styleType)), true);
    }
}

TEST_F(Appearance, OutOfRangeStyleTypeInTheSettingsFilePaintsAsToolbar)
{
    writeSettings(rcPath(), pictureSettings({"jotlet.styleType: 9"}));
    start();
    Picture picture;
    ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
    expectFrame(picture, shellItem(STYLE_TOOLBAR), true);
    EXPECT_NE(stop(), 0);
    // The out-of-range value is painted as toolbar but written back unchanged.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.styleType:"), "9") << "the setting itself stays as read";
}

TEST_F(Appearance, BorderShowsOnlyWhileShowBorderIsOn)
{
    for (int styleType : {STYLE_TOOLBAR, STYLE_CLOCK}) {
        SCOPED_TRACE("style type " + std::to_string(styleType));
        writeSettings(rcPath(), pictureSettings({"jotlet.styleType: " + std::to_string(styleType)}));
        const ShellStyle& item = shellItem(styleType);
        // Otherwise a missing border could not be told from a present one.
        ASSERT_GT(colourDistance(item.borderColor, frameColourAt(item, 0, 0, WIDTH, HEIGHT, false)), 60);
        start();
        Picture picture;
        ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
        expectFrame(picture, item, true);
        broadcast("@JotletShowBorder");
        ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
        expectFrame(picture, item, false);
        broadcast("@JotletShowBorder");
        ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
        expectFrame(picture, item, true);
        EXPECT_NE(stop(), 0);
        // Unloaded so that the next style type starts from its own settings file.
        unload();
    }
}

TEST_F(Appearance, ShellStyleChangeShowsAfterRedrawOrReconfigure)
{
    // A flat item unlike the defaults, with a border 2 pixels wide.
    const ShellStyle changed = {STYLE_FILL_FLAT, RGB(250, 0, 250), RGB(250, 0, 250), RGB(0, 250, 250), 2, {}};
    for (UINT message : {(UINT)HOST_MSG_REDRAW, (UINT)HOST_MSG_RECONFIGURE}) {
        SCOPED_TRACE(message == HOST_MSG_REDRAW ? "HOST_MSG_REDRAW" : "HOST_MSG_RECONFIGURE");
        // Reset each round, so that original is the shell's default toolbar item and not the one
        // changed the round before.
        shellResetStyles();
        const ShellStyle original = shellItem(STYLE_TOOLBAR);
        writeSettings(rcPath(), pictureSettings({"jotlet.backColor: #336699"}));
        start();
        Picture picture;
        ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
        expectFrame(picture, original, true);

        ASSERT_TRUE(shellSetStyle(STYLE_TOOLBAR, changed));
        ASSERT_TRUE(InvalidateRect(findOwnNote(), NULL, TRUE));
        ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
        expectFrame(picture, original, true); // painted from the note's own copy until told

        HFONT font = editorFont();
        HBRUSH brush = editorBrush();
        shellSendToRegistered(message, 0, 0);
        pumpMessages();
        ASSERT_TRUE(captureWindow(findOwnNote(), &picture));
        expectFrame(picture, changed, true);
        // The handles from before the message are no GDI objects any more.
        EXPECT_EQ(GetObjectType(font), 0u) << "the font was made again";
        EXPECT_EQ(GetObjectType(brush), 0u) << "the brush was made again";
        EXPECT_EQ(GetObjectType(editorFont()), (DWORD)OBJ_FONT);
        EXPECT_EQ(brushColour(editorBrush()), RGB(0x33, 0x66, 0x99)) << "from the unchanged settings";
        EXPECT_NE(stop(), 0);
        unload();
    }
}

} // namespace
