// Next and previous in the folder: the other files of the playing file's folder, in a file
// manager's order, or the other entries of the playlist that plays.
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
    // A playlist's entry is played as its first one was, under the same rules; the playlist stays
    // the window's source.
    if (m_folder->walksEntries()) {
        FmxPasLibVlcPlayer1->PlayEntry(target);
        return;
    }
    filename = target;
    PlayFilename();
}

void TForm2::playlistEntryStarted(const QString &mrl)
{
    m_folder->useEntries(FmxPasLibVlcPlayer1->PlaylistEntries(), mrl, filename);
}
