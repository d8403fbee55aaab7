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
    // The picture of this pass's position: 100 × 100 with the frame inside at its own aspect ratio.
    // Null without video or when the engine showed none.
    QImage picture;
    // Why this pass and the ones after it have no picture: the source led the engine where it may
    // not go. Said once a run.
    QString pictureError;
    // Why this pass of a video has no picture, where the engine could not show the one of its
    // point ("not pictured: …"): no picture rather than another point's.
    QString notPictured;
};

} // namespace quorin
