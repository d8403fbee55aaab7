// Next and previous in the folder: the other files of the playing file's folder, in a file
// manager's order.
#include "window/TForm2.h"
#include "window/folder/FolderNavigation.h"

void TForm2::NextInFolderClick()
{
    stepInFolder(true);
}

void TForm2::PreviousInFolderClick()
{
    stepInFolder(false);
}

void TForm2::stepInFolder(bool forward)
{
    // The folder's watch has kept the neighbours current: files added or removed since the source
    // opened count.
    const QString target = forward ? m_folder->neighbours().next : m_folder->neighbours().previous;
    if (target.isEmpty())
        return;
    m_folder->steppedTo(target);
    filename = target;
    PlayFilename();
}
