#pragma once

#include "platform/sources/FolderOrder.h"
#include "platform/system/LatestResult.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

#include <functional>

class QAction;

// Next and previous in the folder: the local file the steps start from, its folder's playable files
// as last listed, and the two menu entries (in the Edit menu and the video's menu) that follow them.
// The folder is listed off the main thread once when a source opens in it, and again when it
// changes (a watch on it), never at a step or a menu's opening: a folder of thousands of files
// takes a while to read. A shortcut stepped to plays its address, and the steps go on from the
// shortcut. A folder given as the source plays its first file, and the steps go through the folder;
// a playlist's steps are its entries.
class FolderNavigation final
{
public:
    // The entries are shared by both menus.
    FolderNavigation(QAction *next, QAction *previous);
    Q_DISABLE_COPY_MOVE(FolderNavigation)

    // A source opens: the steps start from it when it is a local file (or from the file a step
    // just went to), and from nowhere for an address.
    void sourceOpening(const QString &source);
    // A step goes to `file`: the source that opens next comes from it.
    void steppedTo(const QString &file);
    // Files dropped together: the first opens next, and the steps go through them in the order
    // dropped, in place of the folder's, until a source is opened another way.
    void useDropped(const QStringList &files);
    // A folder given as the source: it is listed, and `playFirst` is called with its first file (or
    // with nothing when it holds none), unless another source opened meanwhile.
    void openFolder(const QString &folder, std::function<void(const QString &first)> playFirst);
    // The entry `current` of the playlist `container` opens next: the steps go through the
    // playlist's `entries` (names the engine plays) until a source is opened another way.
    void useEntries(const QStringList &entries, const QString &current, const QString &container);
    // The steps are a playlist's entries: a step plays an entry of it, not a source of its own.
    bool walksEntries() const { return !m_entries.isEmpty(); }
    const quorin::FolderNeighbours &neighbours() const { return m_neighbours; }
    // The folder's listing is being read.
    bool isListing() const { return m_listing.isPending(); }

private:
    void listFolder();
    void updateNeighbours();
    void showNeighbours(const QStringList &list, qsizetype at);
    void forgetFolder();

    QAction *m_next;
    QAction *m_previous;
    QString m_file;
    QString m_stepTarget;
    QStringList m_dropped; // the files dropped together, while their steps are the ones in use
    qsizetype m_droppedAt = -1; // which of them opened last
    qsizetype m_droppedNext = -1; // which of them opens next (a step, or the first after the drop)
    QStringList m_entries; // the playlist's entries, while they are the steps
    QString m_entriesOf; // the source that the playlist is
    qsizetype m_entryAt = -1; // which of them opens or plays
    bool m_entryOpening = false; // the next opening of m_entriesOf is that of m_entries[m_entryAt]
    QString m_openingFolder; // a folder given as the source, until its first file is known
    std::function<void(const QString &)> m_playFirst;
    QString m_folder;
    QStringList m_names; // the folder's playable files, in order, as last listed
    quorin::FolderNeighbours m_neighbours;
    QFileSystemWatcher m_watch;
    // A burst of changes (a copy of many files) is listed once it settles.
    QTimer m_settle;
    // Last: its tasks end before what their steps use goes.
    quorin::LatestResult m_listing;
};
