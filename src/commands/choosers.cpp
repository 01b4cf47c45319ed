#include "commands/choosers.h"

#include <windows.h>
#include <commdlg.h>
#include <string.h>

#include "storage/paths.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "window/appearance.h"

#define CUSTOM_COLOR_COUNT 16

// The chooser keeps the thread dispatching: a nested command may run, and
// replace the editor, before it returns. Only its result and the state as it
// then stands are used afterwards.
static bool chooseColor(COLORREF* color)
{
    COLORREF customColors[CUSTOM_COLOR_COUNT];
    for (int i = 0; i < CUSTOM_COLOR_COUNT; i++)
        customColors[i] = RGB(255, 255, 255);
    CHOOSECOLORA chooser;
    ZeroMemory(&chooser, sizeof(chooser));
    chooser.lStructSize = sizeof(chooser);
    chooser.hwndOwner = NULL;
    chooser.rgbResult = *color;
    chooser.lpCustColors = customColors;
    chooser.Flags = CC_RGBINIT;
    if (!ChooseColorA(&chooser))
        return false;
    *color = chooser.rgbResult;
    return true;
}

void chooseFontColor()
{
    COLORREF color = settings.fontColor;
    if (!chooseColor(&color))
        return;
    settings.fontColor = color;
    InvalidateRect(plugin.editWnd, NULL, TRUE);
}

void chooseBackColor()
{
    COLORREF color = settings.backColor;
    if (!chooseColor(&color))
        return;
    settings.backColor = color;
    applyStyle();
    InvalidateRect(plugin.editWnd, NULL, TRUE);
}

void chooseFont()
{
    LOGFONTA font;
    ZeroMemory(&font, sizeof(font));
    GetObjectA(plugin.noteFont, sizeof(font), &font);
    CHOOSEFONTA chooser;
    ZeroMemory(&chooser, sizeof(chooser));
    chooser.lStructSize = sizeof(chooser);
    chooser.hwndOwner = plugin.noteWnd;
    chooser.lpLogFont = &font;
    chooser.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    chooser.nFontType = SCREEN_FONTTYPE;
    if (!ChooseFontA(&chooser))
        return;
    // Face and size only: the note's font has fixed attributes otherwise.
    char face[LF_FACESIZE + 1];
    memcpy(face, font.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE] = 0;
    copyText(settings.font, sizeof(settings.font), face);
    settings.fontHeight = -font.lfHeight;
    applyStyle();
}
