/*
 * Measures the plugin at rest: its file size on disk, each imported module with its function count
 * (read from the import table of a 32-bit image loaded in this process), whether a module name is
 * a system or shell one, and how many of the note's font and brush are live GDI objects.
 */
#include "footprint.h"

#include <string.h>

long long fileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    // The high and low halves are joined into one 64-bit size.
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

std::vector<ImportedModule> importsOf(HMODULE module)
{
    std::vector<ImportedModule> modules;
    const BYTE* base = (const BYTE*)module;
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    // A null module is rejected before the header is read.
    if (!module || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return modules;
    // The headers are read as 32-bit ones, found at the e_lfanew offset.
    const IMAGE_NT_HEADERS32* nt = (const IMAGE_NT_HEADERS32*)(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return modules;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return modules;
    const IMAGE_IMPORT_DESCRIPTOR* entry = (const IMAGE_IMPORT_DESCRIPTOR*)(base + directory.VirtualAddress);
    // The descriptor array ends with an entry whose Name is 0.
    for (; entry->Name != 0; entry++) {
        ImportedModule imported = {(const char*)(base + entry->Name), 0};
        // Some images have no separate lookup table. In that case the bound address table is
        // walked instead, and its entries are non-zero up to the same terminator.
        DWORD lookup = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
        for (const IMAGE_THUNK_DATA32* thunk = (const IMAGE_THUNK_DATA32*)(base + lookup); thunk->u1.AddressOfData;
             thunk++)
            imported.functions++;
        modules.push_back(imported);
    }
    return modules;
}

// A name matches only exactly, ignoring case. A path or a missing ".dll" does not match.
bool isSystemOrShell(const std::string& moduleName)
{
    static const char* const allowed[] = {"kernel32.dll", "user32.dll",   "gdi32.dll",   "comdlg32.dll",
                                          "msvcrt.dll",   "advapi32.dll", "shell32.dll", "comctl32.dll",
                                          "ntdll.dll",    "blackbox.exe"};
    for (const char* name : allowed)
        if (_stricmp(moduleName.c_str(), name) == 0)
            return true;
    return false;
}

int liveNoteObjects(HWND note, HWND editor)
{
    HFONT font = (HFONT)SendMessageA(editor, WM_GETFONT, 0, 0);
    HDC dc = CreateCompatibleDC(NULL);
    // The note is asked for its edit brush as if it were painting, using a throwaway memory DC.
    HBRUSH brush = (HBRUSH)SendMessageA(note, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)editor);
    DeleteDC(dc);
    // The result ranges from 0 to 2.
    return (GetObjectType(font) == OBJ_FONT) + (GetObjectType(brush) == OBJ_BRUSH);
}
