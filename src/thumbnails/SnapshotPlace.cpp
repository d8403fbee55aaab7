#include "thumbnails/SnapshotPlace.h"

#include <QDir>
#include <QTemporaryDir>

namespace quorin {

namespace {

const QString placePattern = QStringLiteral("quorin-snapshots-");

} // namespace

SnapshotPlace::SnapshotPlace() = default;

SnapshotPlace::~SnapshotPlace()
{
    if (m_dir && !m_pin.stillHolds())
        m_dir->setAutoRemove(false); // what is there now is not ours
}

QString SnapshotPlace::path(const QString &parent)
{
    if (m_dir && m_pin.stillHolds())
        return m_dir->path();
    if (m_dir) // no longer ours to remove
        m_dir->setAutoRemove(false);
    m_dir = std::make_unique<QTemporaryDir>(parent + u'/' + placePattern + QStringLiteral("XXXXXX"));
    m_pin = m_dir->isValid() ? SnapshotFolder(m_dir->path()) : SnapshotFolder();
    return m_pin.isPinned() ? m_dir->path() : QString();
}

void SnapshotPlace::removeAbandoned(const QString &folder)
{
    // Only a place that is still a folder of the user's own is removed: never what a link leads to.
    const QDir parent(folder);
    for (const QString &name : parent.entryList(
             {placePattern + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        if (SnapshotFolder(parent.filePath(name)).isPinned())
            QDir(parent.filePath(name)).removeRecursively();
    }
}

} // namespace quorin
