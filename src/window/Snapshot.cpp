// The snapshot of the frame on screen: the engine's own copy of the picture its output shows (the
// subtitles over it included), named after the time of that picture. Every press gives a file of
// its own; none waits for another or cancels it, and the window never waits for one.
#include "platform/snapshot/PictureSaving.h"
#include "platform/system/BackgroundTask.h"
#include "thumbnails/FrameGrab.h"
#include "window/TForm2.h"
#include "window/controls/VideoNotice.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTransform>
#include <QUuid>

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

namespace {

// The engine's copy of its output's picture is the stored picture at its stored size: it is turned
// upright and given its pixels' shape, as the screen shows it. Empty when it already is.
QImage asShown(const QString &path, const quorin::VideoShape &shape)
{
    const QSize shown = shape.shownSize();
    const bool square = shape.sarNum == shape.sarDen || shape.sarDen == 0;
    QImage picture;
    if (!shown.isValid() || (square && shape.orientation == 0) || !picture.load(path))
        return {};
    QTransform turn;
    switch (shape.orientation) {
    case libvlc_video_orient_top_right: turn.scale(-1, 1); break;
    case libvlc_video_orient_bottom_left: turn.scale(1, -1); break;
    case libvlc_video_orient_bottom_right: turn.rotate(180); break;
    case libvlc_video_orient_left_top: turn = QTransform(0, 1, 1, 0, 0, 0); break;
    case libvlc_video_orient_left_bottom: turn.rotate(90); break;
    case libvlc_video_orient_right_top: turn.rotate(270); break;
    case libvlc_video_orient_right_bottom: turn = QTransform(0, -1, -1, 0, 0, 0); break;
    default: break;
    }
    if (!turn.isIdentity())
        picture = picture.transformed(turn);
    return picture.size() == shown ? picture : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QString TForm2::snapshotPicturesFolder(QString &error) const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString folder = pictures + QStringLiteral("/quorin");
    if (pictures.isEmpty() || !QDir().mkpath(folder)) {
        error = tr("the folder %1 cannot be made").arg(folder);
        return {};
    }
    return folder;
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
    const QString source = filename;
    if (ended) {
        // The engine's output has gone with the film's end: its last picture is decoded anew, at
        // the moment one picture before the end.
        const double frameMs = player->GetVideoShape().frameMs();
        const qint64 at = qMax<qint64>(0, player->GetVideoLenInMs() - qint64(qMax(frameMs, 1.0)));
        quorin::grabFrame(*m_thumbnails, pictureSource(), pictureOptions(), at, frameMs, this,
            [this, source](const quorin::GrabbedFrame &frame) {
                guarded([this, &frame, &source] { snapshotDecoded(frame, source); });
            });
        return;
    }
    QString error;
    const QString folder = snapshotPicturesFolder(error);
    if (folder.isEmpty()) {
        Notice1->showNotice(tr("No snapshot: %1.").arg(error));
        return;
    }
    // The engine writes the picture under a name of its own in the folder, given the snapshot's
    // name once it is whole: no one sees half a file under that name.
    const QString written = folder + QStringLiteral("/.quorin-snapshot-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    player->TakeSnapshot(
        written,
        [written, folder, source, shape = player->GetVideoShape()](bool writtenOk, qint64 pictureMs) mutable {
            QString why;
            const QImage shown = writtenOk ? asShown(written, shape) : QImage();
            if (!shown.isNull())
                writtenOk = shown.save(written, "PNG");
            const QString saved = writtenOk
                ? quorin::placeWithoutOverwriting(written, folder, quorin::snapshotBaseName(source, pictureMs), why)
                : QString();
            if (!writtenOk) {
                QFile::remove(written);
                why = tr("the engine's output gave no picture");
            }
            return saved.isEmpty() ? tr("No snapshot: %1.").arg(why) : tr("Snapshot saved: %1").arg(saved);
        },
        [this](const QString &answer) { guarded([this, &answer] { Notice1->showNotice(answer); }); });
}

void TForm2::snapshotDecoded(const quorin::GrabbedFrame &frame, const QString &source)
{
    QString error = frame.error;
    QString saved;
    const QByteArray picture = shownPicture(frame.picture);
    if (error.isEmpty() && picture.isEmpty())
        error = tr("the picture the engine decoded cannot be written");
    QString folder;
    if (error.isEmpty())
        folder = snapshotPicturesFolder(error);
    if (error.isEmpty())
        saved = quorin::saveWithoutOverwriting(picture, folder, quorin::snapshotBaseName(source, frame.ms), error);
    Notice1->showNotice(saved.isEmpty() ? tr("No snapshot: %1.").arg(error) : tr("Snapshot saved: %1").arg(saved));
}
