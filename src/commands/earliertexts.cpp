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
    int units = 0;
    int size = storeEditorText(&units);
    if (size > 0)
        snapshotText(plugin.textBuffer, size);
    // Read as a start reads jotlet.txt; a text past the limit is cut there,
    // and the file it came from stays as it is.
    // The form jotlet.txt keeps is its own, whatever form the copy has.
    FileRead read;
    if (!readWholeFile(path, false, &read))
        return;
    bool whole = false;
    bool plainUtf8 = false;
    units = textOfFile(read.got, read.fits, &whole, &plainUtf8);
    // The editor's undo takes a whole new text as one step.
    putEditorText(units);
}

void openHistoryFolder()
{
    char folder[TEXT_PATH_SIZE];
    if (makeHistoryFolder(folder, sizeof(folder)))
        ShellExecuteA(NULL, "open", folder, NULL, NULL, SW_SHOWNORMAL);
}
