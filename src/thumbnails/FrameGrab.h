#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace quorin {

class BackgroundTask;
class ThumbnailEngine;

// The picture of one moment of a source, decoded anew by a player of its own at the video's full
// size: what a snapshot holds. The engine's players say nothing of the time of the picture they
// show; this one is asked for a moment and shows the picture that covers it, so that the picture
// and its time belong together. It writes nothing and shows nothing.
struct GrabbedFrame {
    // The stored pixels as decoded (turned upright by the engine), null when none came.
    QImage picture;
    // The moment the picture covers, in ms: the one asked for, or, past the media's last picture,
    // the moment of that last picture.
    qint64 ms = -1;
    // Why there is no picture.
    QString error;
};

// Starts the grab of `source` (opened with `mediaOptions`) at `ms` (past its last picture, as at the
// end of a film, the last one), on a task that `engine`
// waits for when it goes; `done` gets the result on `receiver`'s thread (which must outlive the
// engine) unless the task was cancelled. `frameMs` is how long a picture of the source shows (0 if unknown): the step by which
// a moment past the last picture is taken back.
std::shared_ptr<BackgroundTask> grabFrame(ThumbnailEngine &engine, const QString &source,
    const QStringList &mediaOptions, qint64 ms, double frameMs, QObject *receiver,
    std::function<void(const GrabbedFrame &frame)> done);

} // namespace quorin
