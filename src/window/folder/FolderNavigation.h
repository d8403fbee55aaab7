#pragma once

#include "platform/sources/FolderOrder.h"
#include "platform/system/LatestResult.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

class QAction;

// Next and previous in the folder: the local file the steps start from, its folder's playable files
// as last listed, and the two menu entries (in the Edit menu and the video's menu) that follow them.
// The folder is listed off the main thread once when a source opens in it, and again when it
// changes (a watch on it), never at a step or a menu's opening: a folder of thousands of files
// takes a while to read. A shortcut stepped to plays its address, and the steps go on from the
// shortcut.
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
    const quorin::FolderNeighbours &neighbours() const { return m_neighbours; }
    // The folder's listing is being read.
    bool isListing() const { return m_listing.isPending(); }

private:
    void listFolder();
    void updateNeighbours();

    QAction *m_next;
    QAction *m_previous;
    QString m_file;
    QString m_stepTarget;
    QStringList m_dropped; // the files dropped together, while their steps are the ones in use
    qsizetype m_droppedAt = -1; // which of them opened last
    qsizetype m_droppedNext = -1; // which of them opens next (a step, or the first after the drop)
    QString m_folder;
    QStringList m_names; // the folder's playable files, in order, as last listed
    quorin::FolderNeighbours m_neighbours;
    QFileSystemWatcher m_watch;
    // A burst of changes (a copy of many files) is listed once it settles.
    QTimer m_settle;
    // Last: its tasks end before what their steps use goes.
    quorin::LatestResult m_listing;
};
