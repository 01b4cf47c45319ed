/*
 * Helpers that let the note's tests read pixels, save them and act like other programs. copyPixels
 * is the shared core: captureWindow feeds it the window's own device context and captureScreen the
 * screen's, and it copies into a top-down 32-bit section made by createTopDownBitmap, then repacks
 * each pixel into a Picture. saveBitmap writes a Picture back out as a 24-bit .bmp. The rest hold
 * a file open with a chosen share mode, read a file's last write time, and put text on the
 * clipboard.
 */
#include "note_support.h"

#include "harness.h"

#include <stdlib.h>
#include <string.h>

HBITMAP createTopDownBitmap(HDC dc, int width, int height, void** bits)
{
    BITMAPINFO info;
    ZeroMemory(&info, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top, so the first pixel in memory is the top-left
    // one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = NULL;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, NULL, 0);
}

// Copies from a device context into a top-down 32-bit bitmap of our own.
static bool copyPixels(HDC source, int left, int top, int width, int height, Picture* picture)
{
    if (!source || width <= 0 || height <= 0)
        return false;
    void* bits = NULL;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = createTopDownBitmap(source, width, height, &bits);
    bool copied = false;
    // If any GDI object is missing nothing is copied, and the Picture keeps what it held before.
    if (memory && bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY) != 0;
        // GDI may batch the BitBlt; flushing makes sure the copy is done before the bits are read.
        GdiFlush();
        // The bitmap is selected out again so that it can be deleted below.
        SelectObject(memory, previous);
    }
    if (copied) {
        picture->width = width;
        picture->height = height;
        picture->pixels.resize((size_t)width * height);
        const unsigned char* row = (const unsigned char*)bits;
        for (size_t i = 0; i < picture->pixels.size(); i++)
            picture->pixels[i] = RGB(row[4 * i + 2], row[4 * i + 1], row[4 * i]);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    return copied;
}

static BOOL CALLBACK updateChild(HWND child, LPARAM)
{
    UpdateWindow(child);
    return TRUE;
}

bool captureWindow(HWND window, Picture* picture)
{
    RECT placed;
    if (!window || !GetWindowRect(window, &placed))
        return false;
    UpdateWindow(window);
    EnumChildWindows(window, updateChild, 0);
    // Without DCX_CLIPCHILDREN (which GetDC would add for WS_CLIPCHILDREN),
    // so the children's pixels are read too.
    HDC source = GetDCEx(window, NULL, DCX_WINDOW | DCX_CACHE);
    bool copied = copyPixels(source, 0, 0, placed.right - placed.left, placed.bottom - placed.top, picture);
    if (source)
        ReleaseDC(window, source);
    return copied;
}

bool captureScreen(const RECT& area, Picture* picture)
{
    HDC screen = GetDC(NULL);
    bool copied = copyPixels(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, picture);
    if (screen)
        ReleaseDC(NULL, screen);
    return copied;
}

bool saveBitmap(const Picture& picture, const std::string& path)
{
    // Each row is three bytes a pixel, padded to a multiple of four: a width of 5 gives 15 bytes,
    // rounded up to 16.
    int rowSize = (picture.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    ZeroMemory(&file, sizeof(file));
    ZeroMemory(&info, sizeof(info));
    info.biSize = sizeof(info);
    info.biWidth = picture.width;
    // A positive height means the file's rows run bottom-up, so the loop starts from the Picture's
    // last row.
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = rowSize * picture.height;
    // The BMP file signature, the bytes "BM".
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;

    std::string bytes((const char*)&file, sizeof(file));
    bytes.append((const char*)&info, sizeof(info));
    // One buffer is reused for every row; the padding bytes past 3 * width are never written and
    // stay zero.
    std::string row(rowSize, '\0');
    for (int y = picture.height - 1; y >= 0; y--) {
        for (int x = 0; x < picture.width; x++) {
            COLORREF colour = picture.at(x, y);
            row[3 * x] = (char)GetBValue(colour);
            row[3 * x + 1] = (char)GetGValue(colour);
            row[3 * x + 2] = (char)GetRValue(colour);
        }
        bytes += row;
    }
    return writeFileBytes(path, bytes);
}

int colourDistance(COLORREF a, COLORREF b)
{
    // Ranges from 0 for equal colours to 765 for black against white.
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}

bool lastWriteTime(const std::string& path, FILETIME* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    *time = data.ftLastWriteTime;
    return true;
}

FileHold::FileHold(const std::string& path, DWORD share)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING, 0, NULL))
{
}

void FileHold::release()
{
    if (held())
        CloseHandle(handle_);
    // Reset after closing, so a later release or the destructor does not close the handle twice.
    handle_ = INVALID_HANDLE_VALUE;
}

static bool putOnClipboard(UINT format, const void* data, size_t size)
{
    if (!OpenClipboard(NULL))
        return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    bool put = false;
    if (memory) {
        memcpy(GlobalLock(memory), data, size);
        GlobalUnlock(memory);
        put = SetClipboardData(format, memory) != NULL;
    }
    CloseClipboard();
    return put;
}

bool putTextOnClipboard(const std::string& text)
{
    // The size counts the terminating zero, which the clipboard text formats need.
    return putOnClipboard(CF_TEXT, text.c_str(), text.size() + 1);
}

bool putWideTextOnClipboard(const std::wstring& text)
{
    return putOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}
