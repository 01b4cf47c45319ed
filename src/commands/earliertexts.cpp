#include "commands/earliertexts.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "storage/copynames.h"
#include "storage/editortext.h"
#include "storage/filetext.h"
#include "storage/history.h"
#include "storage/records.h"

void restoreEarlierText(const char* name)
{
    char path[TEXT_PATH_SIZE];
    if (!plugin.editWnd || !earlierTextPath(name, path, sizeof(path)))
        return;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    int units = 0;
    int size = storeEditorText(&units);
    if (size > 0)
        snapshotText(plugin.textBuffer, size);
    // Read as a start reads jotlet.txt; a text past the limit is cut there,
    // and the file it came from stays as it is.
    bool whole = false;
    units = textOfOpenFile(file, &whole);
    CloseHandle(file);
    // The editor's undo takes a whole new text as one step.
    if (units >= 0)
        putEditorText(units);
}

void openHistoryFolder()
{
    char folder[TEXT_PATH_SIZE];
    if (makeHistoryFolder(folder, sizeof(folder)))
        ShellExecuteA(NULL, "open", folder, NULL, NULL, SW_SHOWNORMAL);
}
