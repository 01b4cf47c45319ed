// What the plugin costs at rest: its file, the modules it pulls in, the GDI
// objects its note holds.
#ifndef JOTLET_BENCH_FOOTPRINT_H
#define JOTLET_BENCH_FOOTPRINT_H

#include <windows.h>

#include <string>
#include <vector>

long long fileSize(const std::string& path);

struct ImportedModule {
    std::string name;
    int functions; // entries in its import lookup table
};
// Read from the import directory of a module loaded in this process.
std::vector<ImportedModule> importsOf(HMODULE module);
// Windows' own libraries (the ones a plugin may rely on being there) and the
// shell program itself.
bool isSystemOrShell(const std::string& moduleName);

// The note's font and brush as the note hands them out, counted only when
// they are live GDI objects of the right kind.
int liveNoteObjects(HWND note, HWND editor);

#endif
