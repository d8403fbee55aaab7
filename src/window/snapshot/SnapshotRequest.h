#pragma once

#include <QString>

#include <memory>

namespace quorin {
class BackgroundTask;
}

// The snapshot asked for and not yet saved: the task that decodes its picture, and the source it
// is named after.
struct SnapshotRequest {
    std::shared_ptr<quorin::BackgroundTask> task;
    QString source;
};
