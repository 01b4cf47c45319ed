#include "storage/filestamp.h"

FileStamp stampOf(const char* path)
{
    FileStamp stamp;
    ZeroMemory(&stamp, sizeof(stamp));
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path[0] || !GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return stamp;
    stamp.present = true;
    stamp.written = data.ftLastWriteTime;
    stamp.sizeHigh = data.nFileSizeHigh;
    stamp.sizeLow = data.nFileSizeLow;
    return stamp;
}

// Attributes are left out on purpose: a file made read-only holds the same text.
bool sameStamp(const FileStamp& a, const FileStamp& b)
{
    return a.present == b.present && CompareFileTime(&a.written, &b.written) == 0 && a.sizeHigh == b.sizeHigh &&
        a.sizeLow == b.sizeLow;
}
