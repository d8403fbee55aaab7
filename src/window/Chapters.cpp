// The Chapters menu and the seek bar's chapter ticks; the snapshot of the frame on screen.
#include "platform/PictureSaving.h"
#include "window/ChapterList.h"
#include "window/SnapshotRequest.h"
#include "window/TForm2.h"
#include "window/VideoNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QStandardPaths>
#include <QUuid>

#include <utility>

namespace {

constexpr int snapshotWaitMs = 3000;

} // namespace

void TForm2::RefreshChapters()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    m_chapters->show(player->Chapters(), player->GetChapter(), player->GetVideoLenInMs(),
        [this](int index) { guarded([this, index] { ChapterClick(index); }); });
}

void TForm2::ChapterClick(int index)
{
    FmxPasLibVlcPlayer1->SetChapter(index);
    m_chapters->setCurrent(index);
}

void TForm2::SnapshotClick()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    if (!(player->IsPlay() || player->IsPause()) || !player->HasVideo()) {
        Notice1->showNotice(QStringLiteral("No snapshot: there is no video on screen."));
        return;
    }
    // The engine writes wherever it is told and follows links: it writes into this window's own
    // folder, and the picture is copied out from there.
    const QString place = snapshotFolder();
    if (place.isEmpty()) {
        Notice1->showNotice(QStringLiteral("No snapshot: there is no safe folder to take it in."));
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
        Notice1->showNotice(QStringLiteral("No snapshot: the video output could not take one."));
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
            Notice1->showNotice(QStringLiteral("No snapshot: the video output did not take one."));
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
    if (pictures.isEmpty() || !QDir().mkpath(folder))
        error = QStringLiteral("the folder %1 cannot be made").arg(folder);
    else
        saved = quorin::saveWithoutOverwriting(path, folder, name, error);
    QFile::remove(path);
    Notice1->showNotice(saved.isEmpty() ? QStringLiteral("No snapshot: %1.").arg(error)
                                        : QStringLiteral("Snapshot saved: %1").arg(saved));
}
