/*
 * Finds the files next to the current one in its folder and enables the two menu entries to match.
 * Opening a source sets the file and its folder; a new folder is watched and listed by a
 * background task, whose result refreshes the neighbours. steppedTo has to run before the source
 * it leads to opens, since sourceOpening uses up its target.
 */
#include "window/FolderNavigation.h"

#include "platform/SourceNames.h"

#include <QAction>
#include <QFileInfo>
#include <QUrl>

FolderNavigation::FolderNavigation(QAction *next, QAction *previous)
    : m_next(next)
    , m_previous(previous)
    , m_listing(&m_watch)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    // Each change restarts the single-shot timer, so changes at 0, 60 and 120 ms cause one
    // listing, at about 220 ms.
    QObject::connect(&m_watch, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    QObject::connect(&m_settle, &QTimer::timeout, &m_watch, [this] { listFolder(); });
    updateNeighbours();
}

void FolderNavigation::sourceOpening(const QString &source)
{
    if (!m_stepTarget.isEmpty()) {
        m_file = std::exchange(m_stepTarget, {});
    } else if (quorin::isAddress(source)) {
        // A file:// URI is the file it names; any other address has no folder to move through.
        const QUrl url(source);
        m_file = url.isLocalFile() ? url.toLocalFile() : QString();
    } else {
        m_file = source;
    }
    const QFileInfo file(m_file);
    // An empty or relative path gives no folder, and so no neighbours.
    const QString folder = !m_file.isEmpty() && file.isAbsolute() ? file.absolutePath() : QString();
    if (folder == m_folder && !folder.isEmpty()) {
        // The watch keeps the listing current: a step within the folder reads nothing.
        updateNeighbours();
        return;
    }
    // removePaths warns when given an empty list.
    if (!m_watch.directories().isEmpty())
        m_watch.removePaths(m_watch.directories());
    m_settle.stop();
    m_folder = folder;
    // Names from the old folder must not yield neighbours in the new one while its listing is
    // under way.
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
    m_stepTarget = file;
    m_file = file;
}

void FolderNavigation::listFolder()
{
    m_listing.start([this, folder = m_folder, suffixes = quorin::playableSuffixes()](
                        quorin::BackgroundTask &) -> std::function<void()> {
        QStringList names = quorin::playableFilesInOrder(folder, suffixes);
        return [this, folder, names = std::move(names)] {
            // A listing of /a that arrives once /b is open is dropped.
            if (folder != m_folder)
                return;
            m_names = names;
            updateNeighbours();
        };
    });
}

void FolderNavigation::updateNeighbours()
{
    m_neighbours = m_folder.isEmpty() ? quorin::FolderNeighbours()
                                      : quorin::neighboursIn(m_folder, m_names, QFileInfo(m_file).fileName());
    m_next->setEnabled(!m_neighbours.next.isEmpty());
    m_previous->setEnabled(!m_neighbours.previous.isEmpty());
}
