#include "window/appearance.h"

#include <string.h>

#include "storage/menurequest.h"
#include "storage/paths.h"
#include "storage/records.h"
#include "storage/settings.h"

// Only the six style items are known to be STYLE_ITEM_SIZE long; any other
// index may name a smaller record of the shell, so the frame falls back to
// the first style rather than read past it.
static int knownStyleIndex(int styleType)
{
    return styleType >= STYLE_TOOLBAR && styleType <= STYLE_CLOCK ? styleType : STYLE_TOOLBAR;
}

// The old font and brush are deleted before their successors are made, so
// that the note never holds more than one of each, not even for a moment:
// the count of the process's GDI objects is watched from outside.
void applyStyle()
{
    if (plugin.noteFont)
        DeleteObject(plugin.noteFont);
    plugin.noteFont =
        CreateFontA(settings.fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, settings.font);
    // Before the note window exists there is no editor and this reaches nobody.
    SendMessageA(plugin.editWnd, WM_SETFONT, (WPARAM)plugin.noteFont, TRUE);

    if (plugin.backBrush)
        DeleteObject(plugin.backBrush);
    plugin.backBrush = CreateSolidBrush(settings.backColor);

    const void* style = GetSettingPtr(knownStyleIndex(settings.styleType));
    if (style)
        memcpy(&plugin.styleItem, style, sizeof(plugin.styleItem));
    else
        memset(&plugin.styleItem, 0, sizeof(plugin.styleItem));

    refreshMenu();
}

void setStyleType(int styleType)
{
    settings.styleType = styleType;
    applyStyle();
    InvalidateRect(plugin.noteWnd, NULL, TRUE);
}

void setFontSize(int fontHeight)
{
    settings.fontHeight = fontHeight;
    applyStyle();
}

// A face longer than the field keeps its first 255 characters.
void setFontFace(const char* face)
{
    copyText(settings.font, sizeof(settings.font), face);
    applyStyle();
}

void toggleShowBorder()
{
    settings.showBorder = !settings.showBorder;
    InvalidateRect(plugin.noteWnd, NULL, FALSE);
    refreshMenu();
}

void paintFrame(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC windowDC = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);

    HDC memoryDC = CreateCompatibleDC(NULL);
    // From the window's DC: a fresh memory DC holds a monochrome bitmap.
    HBITMAP frame = CreateCompatibleBitmap(windowDC, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(memoryDC, frame);

    MakeStyleGradient(memoryDC, &client, &plugin.styleItem, settings.showBorder);
    BitBlt(windowDC, 0, 0, settings.width, settings.height, memoryDC, 0, 0, SRCCOPY);

    SelectObject(memoryDC, previous);
    DeleteObject(frame);
    DeleteDC(memoryDC);
    EndPaint(hwnd, &paint);
}

LRESULT editorColors(HDC dc)
{
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, settings.fontColor);
    SetBkColor(dc, settings.backColor);
    return (LRESULT)plugin.backBrush;
}

// After a failed or ended start the font and brush are released here once
// and forgotten, so that neither a later endPlugin nor a new start can
// release them again.
void releaseStyle()
{
    if (plugin.noteFont) {
        DeleteObject(plugin.noteFont);
        plugin.noteFont = NULL;
    }
    if (plugin.backBrush) {
        DeleteObject(plugin.backBrush);
        plugin.backBrush = NULL;
    }
}

void onRedraw()
{
    applyStyle();
    InvalidateRect(plugin.noteWnd, NULL, TRUE);
}
