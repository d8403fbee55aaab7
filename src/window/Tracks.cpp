// The Audio and Subtitles menus: the media's tracks as the engine lists them, choosing one, and
// adding a subtitle file.
#include "platform/MainThreadQueue.h"
#include "window/TForm2.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {

// Entries that show a track and are checked when it is the current one; one of them at a time.
void addTrackEntries(QMenu *menu, QActionGroup *group, const QList<quorin::EngineTrack> &tracks, int current,
    const std::function<void(int)> &choose)
{
    for (const quorin::EngineTrack &track : tracks) {
        QAction *entry = menu->addAction(track.name.isEmpty() ? QStringLiteral("Track %1").arg(track.id) : track.name);
        entry->setCheckable(true);
        entry->setChecked(track.id == current);
        entry->setActionGroup(group);
        QObject::connect(entry, &QAction::triggered, menu, [choose, id = track.id] { choose(id); });
    }
}

// Empties a menu of its entries and of the group that kept them exclusive.
QActionGroup *clearedMenu(QMenu *menu)
{
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    return group;
}

} // namespace

void TForm2::RefreshTrackMenus()
{
    m_trackMenusRefreshQueued = false;
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;

    QActionGroup *audio = clearedMenu(AudioMenu);
    const QList<quorin::EngineTrack> audioTracks = player->AudioTracks();
    if (audioTracks.isEmpty())
        AudioMenu->addAction(QStringLiteral("No audio track"))->setEnabled(false);
    addTrackEntries(AudioMenu, audio, audioTracks, player->GetAudioTrack(),
        [this](int id) { guarded([this, id] { AudioTrackClick(id); }); });

    QActionGroup *subtitles = clearedMenu(SubtitlesMenu);
    const int currentSubtitle = player->GetSubtitle();
    QAction *off = SubtitlesMenu->addAction(QStringLiteral("Off"));
    off->setObjectName(QStringLiteral("SubtitlesOff"));
    off->setCheckable(true);
    off->setChecked(currentSubtitle == quorin::noTrack);
    off->setActionGroup(subtitles);
    connect(
        off, &QAction::triggered, SubtitlesMenu, [this] { guarded([this] { SubtitleTrackClick(quorin::noTrack); }); });
    const QList<quorin::EngineTrack> subtitleTracks = player->SubtitleTracks();
    if (!subtitleTracks.isEmpty())
        SubtitlesMenu->addSeparator();
    addTrackEntries(SubtitlesMenu, subtitles, subtitleTracks, currentSubtitle,
        [this](int id) { guarded([this, id] { SubtitleTrackClick(id); }); });
    SubtitlesMenu->addSeparator();
    QAction *file = SubtitlesMenu->addAction(QStringLiteral("Open subtitle file…"));
    file->setObjectName(QStringLiteral("SubtitleFile"));
    connect(file, &QAction::triggered, SubtitlesMenu, [this] { guarded([this] { SubtitleFileClick(); }); });
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerTracksChanged()
{
    // An opening media reports each of its tracks on its own: the menus are made once for them all.
    if (m_trackMenusRefreshQueued)
        return;
    m_trackMenusRefreshQueued = true;
    quorin::forceQueueStep(this, [this] { guarded([this] { RefreshTrackMenus(); }); });
}

void TForm2::AudioTrackClick(int id)
{
    FmxPasLibVlcPlayer1->SetAudioTrack(id);
}

void TForm2::SubtitleTrackClick(int id)
{
    FmxPasLibVlcPlayer1->SetSubtitle(id);
}

void TForm2::SubtitleFileClick()
{
    QFileDialog *dialog = subtitleDialog();
    // Subtitles mostly sit beside their film.
    const QFileInfo current(filename);
    if (current.isAbsolute() && current.dir().exists())
        dialog->setDirectory(current.dir());
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    if (!FmxPasLibVlcPlayer1->AddSubtitleFile(chosen.constFirst()))
        showError(QStringLiteral("The subtitle file could not be added: nothing is playing."));
}
