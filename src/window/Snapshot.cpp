// The snapshot of the frame on screen: decoded anew at the moment shown, so that the picture and
// the time in its name belong together, and saved as the screen shows it.
#include "platform/snapshot/PictureSaving.h"
#include "platform/system/BackgroundTask.h"
#include "thumbnails/FrameGrab.h"
#include "window/TForm2.h"
#include "window/controls/VideoNotice.h"
#include "window/snapshot/SnapshotRequest.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QStandardPaths>

#include <utility>

QByteArray TForm2::shownPicture(const QImage &decoded) const
{
    // The engine decodes the stored picture turned upright, at the size its decoder stores (a few
    // lines more than are shown, say): it is brought to the size the screen shows it at, its
    // pixels' shape applied.
    QImage picture = decoded;
    if (picture.isNull())
        return {};
    const QSize shown = FmxPasLibVlcPlayer1->GetVideoShape().shownSize();
    if (shown.isValid() && shown != picture.size())
        picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

void TForm2::SnapshotClick()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    // A film that has ended still shows its last picture.
    const bool ended = player->GetState() == plvPlayer_Ended;
    if (!(player->IsPlay() || player->IsPause() || ended) || !player->HasVideo()) {
        Notice1->showNotice(tr("No snapshot: there is no video on screen."));
        return;
    }
    // At the end, the moment one picture before it: the last picture's.
    const double frameMs = player->GetVideoShape().frameMs();
    const qint64 at = ended ? qMax<qint64>(0, player->GetVideoLenInMs() - qint64(qMax(frameMs, 1.0)))
                            : player->GetVideoPosInMs();
    // A paused player shows the picture it stopped on, a moment before the time it reports: it is
    // made to show the picture of that time, the one the snapshot holds.
    if (player->IsPause()) {
        SleepTimer = true;
        player->SetVideoPosInMs(at + 1);
        SleepTimer = false;
    }
    if (m_snapshot->task)
        m_snapshot->task->cancel();
    m_snapshot->source = filename;
    m_snapshot->task = quorin::grabFrame(*m_thumbnails, pictureSource(), pictureOptions(), at,
        frameMs, this, [this](const quorin::GrabbedFrame &frame) {
            guarded([this, &frame] { snapshotDecoded(frame); });
        });
}

void TForm2::snapshotDecoded(const quorin::GrabbedFrame &frame)
{
    const QString source = std::exchange(*m_snapshot, {}).source;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString folder = pictures + QStringLiteral("/quorin");
    QString error = frame.error;
    QString saved;
    const QByteArray picture = shownPicture(frame.picture);
    if (error.isEmpty() && picture.isEmpty())
        error = tr("the picture the engine decoded cannot be written");
    if (error.isEmpty() && (pictures.isEmpty() || !QDir().mkpath(folder)))
        error = tr("the folder %1 cannot be made").arg(folder);
    if (error.isEmpty())
        saved = quorin::saveWithoutOverwriting(picture, folder, quorin::snapshotBaseName(source, frame.ms), error);
    Notice1->showNotice(saved.isEmpty() ? tr("No snapshot: %1.").arg(error) : tr("Snapshot saved: %1").arg(saved));
}
