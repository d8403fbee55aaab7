/*
 * Tracks the file that folder steps start from: steppedTo() has to run before the stepped-to
 * source opens, sourceOpening() then settles the file, and reread() refreshes the neighbours and
 * both entries.
 */
#include "window/FolderNavigation.h"

#include "platform/SourceNames.h"

#include <QAction>
#include <QUrl>

FolderNavigation::FolderNavigation(QAction *next, QAction *previous)
    : m_next(next)
    , m_previous(previous)
{
    reread();
}

void FolderNavigation::sourceOpening(const QString &source)
{
    // A step's target wins over `source` once; the exchange empties it, so the opening after that
    // goes by its own source.
    if (!m_stepTarget.isEmpty()) {
        m_file = std::exchange(m_stepTarget, {});
    } else if (quorin::isAddress(source)) {
        // A file:// URI is the file it names; any other address has no folder to move through.
        const QUrl url(source);
        m_file = url.isLocalFile() ? url.toLocalFile() : QString();
    } else {
        m_file = source;
    }
    reread();
}

void FolderNavigation::steppedTo(const QString &file)
{
    m_stepTarget = file;
    m_file = file;
}

void FolderNavigation::reread()
{
    m_neighbours = m_file.isEmpty() ? quorin::FolderNeighbours()
                                    : quorin::folderNeighbours(m_file, quorin::playableSuffixes());
    m_next->setEnabled(!m_neighbours.next.isEmpty());
    m_previous->setEnabled(!m_neighbours.previous.isEmpty());
}
