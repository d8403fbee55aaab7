#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace quorin {

// What one pass of a thumbnail run hands to the main thread.
struct ThumbnailItem {
    // BackgroundTask::id() of the run that made it.
    quint64 runId = 0;
    // 10 × the pass index: 0, 10, … 90.
    int percent = 0;
    bool hasVideo = false;
    // The snapshot of this pass, read before the next pass began: 100 × 100 with the frame inside
    // at its own aspect ratio. Null without video or when no snapshot came.
    QImage picture;
    // Set when this pass's snapshot file was there but could not be decoded.
    QString pictureError;
};

} // namespace quorin
