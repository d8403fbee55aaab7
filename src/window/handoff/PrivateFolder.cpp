#include "window/handoff/PrivateFolder.h"

#include "platform/handoff/PrivateFolderKeeper.h"
#include "platform/instance/RuntimeFolder.h"
#include "thumbnails/SnapshotFolder.h"

namespace {

// Made (0700) and checked when missing, as the program's start does; none, with the reason, when
// it fails the check.
std::unique_ptr<quorin::PrivateFolderKeeper> openPrivateFolder(QString &problem, QString &fallback)
{
    quorin::RuntimeFolder folder;
    std::string error;
    if (!folder.open(error)) {
        problem = QString::fromStdString(error);
        return nullptr;
    }
    if (!folder.fallbackReason().empty())
        fallback = QString::fromStdString(folder.fallbackReason());
    return std::make_unique<quorin::PrivateFolderKeeper>(std::move(folder));
}

} // namespace

PrivateFolder::PrivateFolder()
    : m_keeper(openPrivateFolder(m_problem, m_fallbackReason))
    , m_path(m_keeper ? m_keeper->path() : QString())
{
}

PrivateFolder::~PrivateFolder() = default;

bool PrivateFolder::holdsSnapshots() const
{
    return m_keeper && quorin::SnapshotFolder(m_path).isPinned();
}
