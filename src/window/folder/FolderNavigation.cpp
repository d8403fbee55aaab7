/*
 * Works out the next and previous item from one of three lists: a playlist's entries, files
 * dropped together or a folder's files. steppedTo, useDropped or useEntries announces what opens
 * next, and sourceOpening checks the source against that; a mismatch drops the list and falls back
 * to the folder. listFolder's result comes back later, so it counts only while m_folder is still
 * the same. The other two lists empty m_folder, which makes the folder be read anew when it is
 * needed again.
 */
#include "window/folder/FolderNavigation.h"

#include "platform/sources/LocalPath.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

FolderNavigation::FolderNavigation(QAction *next, QAction *previous)
    : m_next(next)
    , m_previous(previous)
    , m_listing(&m_watch)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    // Each change starts the wait anew: changes at 0, 60 and 120 ms give one listing at 220 ms.
    QObject::connect(&m_watch, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    QObject::connect(&m_settle, &QTimer::timeout, &m_watch, [this] { listFolder(); });
    updateNeighbours();
}

void FolderNavigation::showNeighbours(const QStringList &list, qsizetype at)
{
    const quorin::FolderNeighbours around {at > 0 ? list.at(at - 1) : QString(),
        at + 1 < list.size() ? list.at(at + 1) : QString()};
    m_neighbours = around;
    m_next->setEnabled(!around.next.isEmpty());
    m_previous->setEnabled(!around.previous.isEmpty());
}

void FolderNavigation::forgetFolder()
{
    m_listing.cancel();
    // A timer left running would list the emptied m_folder; that result passes listFolder's check,
    // and updateNeighbours would wipe the steps of the dropped files or the playlist.
    m_settle.stop();
    if (!m_watch.directories().isEmpty())
        m_watch.removePaths(m_watch.directories());
    m_folder.clear();
    m_names.clear();
}

void FolderNavigation::sourceOpening(const QString &source)
{
    m_openingFolder.clear();
    if (!m_entries.isEmpty()) {
        // The flag is used up by one opening, so the same container opened again without a step
        // counts as opened another way.
        if (std::exchange(m_entryOpening, false) && source == m_entriesOf) {
            showNeighbours(m_entries, m_entryAt);
            return;
        }
        // Opened another way (the playlist itself again, say): the folder's steps until its entries play.
        m_entries.clear();
        m_entryAt = -1;
        m_folder.clear();
    }
    if (!m_dropped.isEmpty()) {
        const qsizetype next = std::exchange(m_droppedNext, -1);
        if (next >= 0 && next < m_dropped.size() && m_dropped.at(next) == source) {
            m_stepTarget.clear();
            m_droppedAt = next;
            showNeighbours(m_dropped, next);
            return;
        }
        // Opened another way: the folder's steps again.
        m_dropped.clear();
        m_droppedAt = -1;
        m_folder.clear();
    }
    // A step's file wins over the source, which for a shortcut is the address it leads to.
    if (!m_stepTarget.isEmpty()) {
        m_file = std::exchange(m_stepTarget, {});
    } else {
        // A file:// URI is the file it names, however spelt; any other address has no folder to move
        // through.
        m_file = quorin::localFileOf(source);
    }
    const QFileInfo file(m_file);
    const QString folder = !m_file.isEmpty() && file.isAbsolute() ? file.absolutePath() : QString();
    if (folder == m_folder && !folder.isEmpty()) {
        // The watch keeps the listing current: a step within the folder reads nothing.
        updateNeighbours();
        return;
    }
    if (!m_watch.directories().isEmpty())
        m_watch.removePaths(m_watch.directories());
    m_settle.stop();
    m_folder = folder;
    m_names.clear();
    updateNeighbours();
    if (m_folder.isEmpty()) {
        m_listing.cancel();
        return;
    }
    m_watch.addPath(m_folder);
    listFolder();
}

void FolderNavigation::steppedTo(const QString &file)
{
    if (!m_entries.isEmpty()) {
        m_entryAt = m_entries.indexOf(file);
        m_entryOpening = m_entryAt >= 0;
        return;
    }
    m_stepTarget = file;
    // Set at once, so that a listing which arrives before the source opens reckons from the new
    // file.
    m_file = file;
    // From index 1 a step to the next file expects index 2, any other step index 0.
    if (!m_dropped.isEmpty())
        m_droppedNext = file == m_neighbours.next ? m_droppedAt + 1 : m_droppedAt - 1;
}

void FolderNavigation::useDropped(const QStringList &files)
{
    const bool wasInUse = !m_dropped.isEmpty();
    // A single file is no list of its own: it opens like any other source, with its folder's
    // steps.
    m_dropped = files.size() > 1 ? files : QStringList();
    m_droppedAt = -1;
    m_droppedNext = m_dropped.isEmpty() ? -1 : 0;
    if (m_dropped.isEmpty() && !wasInUse)
        return;
    m_entries.clear();
    m_openingFolder.clear();
    // The folder is listed anew when its steps are in use again.
    forgetFolder();
}

void FolderNavigation::openFolder(const QString &folder, std::function<void(const QString &)> playFirst)
{
    m_dropped.clear();
    m_droppedAt = -1;
    m_droppedNext = -1;
    m_entries.clear();
    m_stepTarget.clear();
    forgetFolder();
    m_file.clear();
    m_folder = folder;
    m_openingFolder = folder;
    m_playFirst = std::move(playFirst);
    updateNeighbours();
    // Watched before it is read, so that a change during the reading leads to another listing.
    m_watch.addPath(m_folder);
    listFolder();
}

void FolderNavigation::useEntries(const QStringList &entries, const QString &current, const QString &container)
{
    // A `current` that is not among the entries changes nothing, so this check has to come before
    // the clearing.
    const qsizetype at = entries.indexOf(current);
    if (at < 0)
        return;
    m_dropped.clear();
    m_droppedAt = -1;
    m_droppedNext = -1;
    m_openingFolder.clear();
    forgetFolder();
    m_entries = entries;
    m_entriesOf = container;
    m_entryAt = at;
    m_entryOpening = true;
    showNeighbours(m_entries, at);
}

void FolderNavigation::listFolder()
{
    // The task works on copies of the folder and suffixes; members are touched only in the
    // function it returns.
    m_listing.start([this, folder = m_folder, suffixes = quorin::playableSuffixes()](
                        quorin::BackgroundTask &) -> std::function<void()> {
        QStringList names = quorin::playableFilesInOrder(folder, suffixes);
        return [this, folder, names = std::move(names)] {
            if (folder != m_folder)
                return;
            m_names = names;
            updateNeighbours();
            // A folder given as the source plays its first file once it is known.
            if (m_openingFolder == folder) {
                // Emptied before the call, since m_playFirst may open a source or folder itself,
                // and so that a later listing after a change does not play the first file again.
                m_openingFolder.clear();
                if (m_playFirst)
                    m_playFirst(names.isEmpty() ? QString() : QDir(folder).filePath(names.constFirst()));
            }
        };
    });
}

void FolderNavigation::updateNeighbours()
{
    // A folder given as the source has no file to step from until its first one opens.
    m_neighbours = m_folder.isEmpty() || m_file.isEmpty() ? quorin::FolderNeighbours()
                                      : quorin::neighboursIn(m_folder, m_names, QFileInfo(m_file).fileName());
    m_next->setEnabled(!m_neighbours.next.isEmpty());
    m_previous->setEnabled(!m_neighbours.previous.isEmpty());
}
