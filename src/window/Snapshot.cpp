// The snapshot of the frame on screen: asked of the engine, then copied out as the screen shows it.
#include "platform/snapshot/PictureSaving.h"
#include "window/TForm2.h"
#include "window/controls/VideoNotice.h"
#include "window/snapshot/SnapshotRequest.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTransform>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QStandardPaths>
#include <QUuid>

#include <utility>

namespace {

constexpr int snapshotWaitMs = 3000;

} // namespace

QByteArray TForm2::shownPicture(const QString &taken) const
{
    // The engine writes the stored picture: its pixels' shape and its orientation are applied
    // here, so that the file shows what the screen shows.
    QImage picture(taken);
    if (picture.isNull())
        return {};
    const quorin::VideoShape shape = FmxPasLibVlcPlayer1->GetVideoShape();
    if (shape.sarNum != shape.sarDen && shape.sarDen > 0) {
        const int width = qRound(double(picture.width()) * shape.sarNum / shape.sarDen);
        picture = picture.scaled(qMax(1, width), picture.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The engine names how the stored picture lies against the upright one ("left bottom": turned
    // a quarter clockwise); the inverse turn shows it upright.
    QTransform turn;
    switch (shape.orientation) {
    case libvlc_video_orient_top_right: turn.scale(-1, 1); break;
    case libvlc_video_orient_bottom_left: turn.scale(1, -1); break;
    case libvlc_video_orient_bottom_right: turn.rotate(180); break;
    case libvlc_video_orient_left_top: turn = QTransform(0, 1, 1, 0, 0, 0); break;
    case libvlc_video_orient_left_bottom: turn.rotate(270); break;
    case libvlc_video_orient_right_top: turn.rotate(90); break;
    case libvlc_video_orient_right_bottom: turn = QTransform(0, -1, -1, 0, 0, 0); break;
    default: break;
    }
    if (!turn.isIdentity())
        picture = picture.transformed(turn);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

void TForm2::SnapshotClick()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    if (!(player->IsPlay() || player->IsPause()) || !player->HasVideo()) {
        Notice1->showNotice(tr("No snapshot: there is no video on screen."));
        return;
    }
    // The engine writes wherever it is told and follows links: it writes into this window's own
    // folder, and the picture is copied out from there.
    const QString place = snapshotFolder();
    if (place.isEmpty()) {
        Notice1->showNotice(tr("No snapshot: there is no safe folder to take it in."));
        return;
    }
    const QString taken = place + QStringLiteral("/frame-%1.png").arg(QUuid::createUuid().toString(QUuid::Id128));
    const qint64 at = player->GetVideoPosInMs();
    *m_snapshot = {taken, quorin::snapshotBaseName(filename, at)};
    // A paused output shows no new picture, and the engine takes its snapshot from the next one
    // shown: the same frame is shown again by a seek to where the player stands.
    if (player->IsPause()) {
        SleepTimer = true;
        player->SetVideoPosInMs(at);
        SleepTimer = false;
    }
    if (!player->TakeSnapshot(taken)) {
        *m_snapshot = {};
        Notice1->showNotice(tr("No snapshot: the video output could not take one."));
        return;
    }
    // The engine's report of it can fail to come: what it wrote by then is taken all the same.
    QTimer::singleShot(snapshotWaitMs, this, [this, taken] {
        guarded([this, &taken] {
            if (m_snapshot->takenPath != taken)
                return;
            if (QFileInfo(taken).size() > 0) {
                FmxPasLibVlcPlayer1SnapshotTaken(taken);
                return;
            }
            *m_snapshot = {};
            QFile::remove(taken);
            Notice1->showNotice(tr("No snapshot: the video output did not take one."));
        });
    });
}

void TForm2::FmxPasLibVlcPlayer1SnapshotTaken(const QString &path)
{
    if (m_snapshot->takenPath.isEmpty() || path != m_snapshot->takenPath)
        return;
    const QString name = std::exchange(*m_snapshot, {}).savedName;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString folder = pictures + QStringLiteral("/quorin");
    QString error;
    QString saved;
    const QByteArray picture = shownPicture(path);
    if (picture.isEmpty())
        error = tr("the picture the engine wrote cannot be read");
    else if (pictures.isEmpty() || !QDir().mkpath(folder))
        error = tr("the folder %1 cannot be made").arg(folder);
    else
        saved = quorin::saveWithoutOverwriting(picture, folder, name, error);
    QFile::remove(path);
    Notice1->showNotice(saved.isEmpty() ? tr("No snapshot: %1.").arg(error) : tr("Snapshot saved: %1").arg(saved));
}
