#pragma once

#include "thumbnails/SnapshotFolder.h"

#include <QString>

#include <memory>

class QTemporaryDir;

namespace quorin {

// Where one window's snapshots go, so that two windows never share one: a fresh folder (0700, a
// name nobody can guess) in a parent folder, pinned, made again should a clean-up take it. It is
// removed with its owner while it is still the one made, and left alone once it is not.
class SnapshotPlace final
{
    Q_DISABLE_COPY_MOVE(SnapshotPlace)

public:
    SnapshotPlace();
    ~SnapshotPlace();

    // The folder, made in `parent` when there is none or the one made no longer holds; empty when
    // no safe folder could be made (pictures then come without snapshots).
    QString path(const QString &parent);

    // Removes, from `folder`, the places that windows which were killed left behind.
    static void removeAbandoned(const QString &folder);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    SnapshotFolder m_pin;
};

} // namespace quorin
