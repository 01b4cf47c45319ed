// Helpers for the tests of the note window, its appearance and its text file:
// finding this program's own note, reading its pixels, and file facts.
#ifndef JOTLET_TESTS_NOTE_SUPPORT_H
#define JOTLET_TESTS_NOTE_SUPPORT_H

#include <windows.h>

#include <string>
#include <vector>

// A window's pixels as 0x00BBGGRR values, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};
// A 32-bit bitmap whose rows run from the top, its pixels at *bits.
HBITMAP createTopDownBitmap(HDC dc, int width, int height, void** bits);
// Paints what is pending (UpdateWindow on the window and its children) and
// reads the whole window, children included, from its own device context:
// windows of other programs lying over it do not show.
bool captureWindow(HWND window, Picture* picture);
// What the screen shows in a rectangle, as a person sees it.
bool captureScreen(const RECT& area, Picture* picture);
// A 24-bit bottom-up .bmp file that any image program opens.
bool saveBitmap(const Picture& picture, const std::string& path);

// Sum of the channel differences: 0 for equal colours.
int colourDistance(COLORREF a, COLORREF b);

bool lastWriteTime(const std::string& path, FILETIME* time);

// Keeps a file open as another program might: with share mode 0 nobody
// else may open it.
class FileHold {
public:
    explicit FileHold(const std::string& path, DWORD share = 0);
    ~FileHold() { release(); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release();

private:
    HANDLE handle_;
};

// Puts ANSI text on the clipboard, as another program's copy would.
bool putTextOnClipboard(const std::string& text);
// Puts Unicode text on the clipboard, as a Unicode program's copy would.
bool putWideTextOnClipboard(const std::wstring& text);

#endif
