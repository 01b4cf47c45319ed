#include "window/appearance.h"

#include <string.h>

#include "commands/menu.h"
#include "plugin/state.h"
#include "storage/settings.h"

#define FONT_WEIGHT_NORMAL 400

// Only the six style items are known to be STYLE_ITEM_SIZE long; any other
// index may name a smaller record of the shell, so the frame falls back to
// the first style rather than read past it.
static int knownStyleIndex(int styleType)
{
    return styleType >= STYLE_TOOLBAR && styleType <= STYLE_CLOCK ? styleType : STYLE_TOOLBAR;
}

void applyStyle()
{
    if (plugin.noteFont)
        DeleteObject(plugin.noteFont);
    plugin.noteFont =
        CreateFontA(settings.fontHeight, 0, 0, 0, FONT_WEIGHT_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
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

    buildMenu(false);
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

void onReconfigure()
{
    dropMenu();
    applyStyle();
    InvalidateRect(plugin.noteWnd, NULL, TRUE);
}

void onRedraw()
{
    applyStyle();
    InvalidateRect(plugin.noteWnd, NULL, TRUE);
}
