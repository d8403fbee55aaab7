#pragma once

#include "engine/LibVlcHandles.h"
#include "platform/system/BackgroundTask.h"
#include "thumbnails/SnapshotFolder.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

namespace quorin {

class ThumbnailEngine;

// Pictures of the media at a given time, for the seek bar's preview. A player of its own in the
// thumbnail engine's instance (a strip run keeps both of the engine's players) opens the media at
// each requested point, plays it to the first picture of that point and pauses there. The work
// happens on a thread of its own; only the latest request is worked on, and the pictures made are
// kept for the points already seen.
class PreviewPictures final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPictures)

public:
    // Width of a preview picture; the height follows the video's aspect ratio.
    static constexpr int pictureWidth = 160;
    // How many pictures are kept per source.
    static constexpr int keptPictures = 300;

    // The pictures pass through "preview.png" in `snapshotFolder`, the window's own folder, and
    // only while it still is what was pinned.
    PreviewPictures(ThumbnailEngine &engine, const QString &snapshotFolder, QObject *parent = nullptr);
    ~PreviewPictures() override;

    // Main thread, as every call. The media the pictures are of; what was kept of another is dropped.
    // `mediaOptions` go with its opening (a web stream's HTTP headers, say).
    void setSource(const QString &source, const QStringList &mediaOptions = {});
    const QString &source() const { return m_source; }
    // The picture at `ms` when it was made before, else null.
    QImage kept(qint64 ms) const;
    // Opens the source ahead of the first request, which then takes only a jump.
    void prepare();
    // Asks for the picture at `ms`; it replaces a request still waiting. pictureReady follows.
    void request(qint64 ms);
    // Nothing is wanted any more: a request still waiting is dropped.
    void dropRequest();
    // The source has no picture to show (no video, no length, or it cannot be opened).
    bool isUnavailable() const { return m_unavailable; }

Q_SIGNALS:
    void pictureReady(qint64 ms, const QImage &picture);
    void unavailable();

private:
    struct Wanted {
        QString source;
        QStringList mediaOptions;
        quint64 sourceSerial = 0;
        qint64 ms = -1;
        quint64 requestSerial = 0;
        bool prepare = false;
    };
    class Worker;

    Wanted wanted() const;
    // Main thread: what the worker made, for the source it was made for.
    void received(quint64 sourceSerial, qint64 ms, const QImage &picture);
    void receivedUnavailable(quint64 sourceSerial);

    ThumbnailEngine &m_engine;
    QString m_source;
    bool m_unavailable = false;
    QCache<qint64, QImage> m_kept {keptPictures};

    mutable std::mutex m_wantedMutex;
    Wanted m_wanted;
    std::shared_ptr<BackgroundTask> m_task;
};

} // namespace quorin
