// The Audio and Subtitles menus: the media's tracks as the engine lists them, choosing one, and
// adding a subtitle file.
#include "platform/sources/SourceNames.h"
#include "platform/sources/SubtitleBound.h"
#include "platform/system/MainThreadQueue.h"
#include "window/TForm2.h"
#include "window/controls/VideoNotice.h"
#include "window/tracks/MarkedSubtitle.h"
#include "window/tracks/TrackMenus.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

void TForm2::RefreshTrackMenus()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    const bool filmOpen = player->IsPlay() || player->IsPause();
    // The track the film marks as shown, once its tracks are listed; the menus then check it.
    if (filmOpen) {
        if (const int marked = m_markedSubtitle->take(player->SubtitleTracks(), player->GetSubtitle());
            marked != quorin::noTrack)
            player->SetSubtitle(marked);
    }
    m_trackMenus->fill(player->AudioTracks(), player->GetAudioTrack(), player->SubtitleTracks(), player->GetSubtitle(),
        filmOpen,
        {
            [this](int id) { guarded([this, id] { AudioTrackClick(id); }); },
            [this](int id) { guarded([this, id] { SubtitleTrackClick(id); }); },
            [this] { guarded([this] { SubtitleFileClick(); }); },
            [this](bool subtitles, int changeMs) { guarded([this, subtitles, changeMs] { DelayClick(subtitles, changeMs); }); },
        });
    addMenuChoices();
    addWaitingSubtitle();
    // The tracks tell whether a picture comes; the chapters are known by then.
    RefreshAudioView();
    RefreshChapters();
}

void TForm2::FmxPasLibVlcPlayer1MediaPlayerTracksChanged()
{
    // An opening media reports each of its tracks on its own: the menus are made once for them all.
    if (m_trackMenus->queueRefresh())
        quorin::forceQueueStep(this, [this] { guarded([this] { RefreshTrackMenus(); }); });
}

void TForm2::DelayClick(bool subtitles, int changeMs)
{
    const int ms = m_trackMenus->changeDelay(subtitles, changeMs);
    if (subtitles)
        FmxPasLibVlcPlayer1->SetSubtitleDelay(ms);
    else
        FmxPasLibVlcPlayer1->SetAudioDelay(ms);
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
    if (!addSubtitleFile(chosen.constFirst()))
        showError(tr("The subtitle file could not be added: nothing is playing."));
}

void TForm2::addWaitingSubtitle()
{
    // A subtitle dropped with its film joins it once the film plays; while the film is still
    // taking the old media's place it waits for the next report.
    if (!FmxPasLibVlcPlayer1->IsPlay() && !FmxPasLibVlcPlayer1->IsPause())
        return;
    const QString subtitle = m_trackMenus->takeSubtitleFor(filename);
    if (!subtitle.isEmpty() && !addSubtitleFile(subtitle))
        m_trackMenus->addWhenPlaying(filename, subtitle);
}

bool TForm2::addSubtitleFile(const QString &path)
{
    // Taken as done: a file that must not be shown is not tried again.
    if (const QString refusal = quorin::subtitleRefusal(path); !refusal.isEmpty()) {
        qWarning("quorin: the subtitle file %s is not shown: %s", qUtf8Printable(quorin::sourceForLog(path)),
            qUtf8Printable(refusal));
        Notice1->showNotice(tr("Subtitles not shown: %1.").arg(refusal));
        return true;
    }
    m_trackMenus->subtitleFileAdded(path);
    if (FmxPasLibVlcPlayer1->AddSubtitleFile(path))
        return true;
    m_trackMenus->subtitleFileAdded(QString());
    return false;
}
