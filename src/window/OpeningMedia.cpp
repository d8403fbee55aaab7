// Turning a source name into playback: shortcuts, addresses, the open dialog, drag and drop.
#include "platform/MainThreadQueue.h"
#include "platform/ProfileString.h"
#include "platform/SourceNames.h"
#include "window/TForm2.h"
#include "window/TrackMenus.h"

#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr int playerTimeout = 1000;
constexpr int resolveTimeout = 10000;

} // namespace

void TForm2::PlayFilename()
{
    // The routing rule itself lives in SourceNames, where the unit tests and the fuzzer check it.
    quorin::SourceRoute route = quorin::sourceRoute(filename);
    if (route == quorin::SourceRoute::ReadShortcut) {
        ReadShortcutUrl(filename);
        route = quorin::playerRoute(filename);
        if (!quorin::isOpenableShortcutTarget(filename)) {
            qWarning("quorin: a shortcut's address is no file to play: %s", qUtf8Printable(filename));
            return;
        }
    }
    switch (route) {
    case quorin::SourceRoute::PlayYoutube:
        FmxPasLibVlcPlayer1->PlayYoutube(filename, {}, {}, playerTimeout, resolveTimeout);
        break;
    case quorin::SourceRoute::Play:
        FmxPasLibVlcPlayer1->Play(filename, {}, {}, playerTimeout);
        break;
    case quorin::SourceRoute::ReadShortcut:
    case quorin::SourceRoute::Nothing:
        break;
    }
}

void TForm2::ReadShortcutUrl(const QString &shortcutFileName)
{
    filename = quorin::ReadShortcutUrlValue(shortcutFileName);
}

void TForm2::Action1Execute()
{
    QFileDialog *dialog = openDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    // A file chosen here is played as media, whatever its name: no shortcut or address rule.
    filename = chosen.constFirst();
    FmxPasLibVlcPlayer1->Play(filename, {}, {}, playerTimeout);
}

void TForm2::FmxPasLibVlcPlayer1DragOver(const QMimeData *data, Qt::DropAction &operation)
{
    Q_UNUSED(data)
    operation = Qt::CopyAction;
}

void TForm2::FmxPasLibVlcPlayer1DragDrop(const QMimeData *data)
{
    QStringList files;
    QString subtitle;
    if (data && data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (!url.isLocalFile())
                continue;
            // A subtitle file joins the film rather than replacing it.
            if (TrackMenus::isSubtitleFile(url.toLocalFile())) {
                if (subtitle.isEmpty())
                    subtitle = url.toLocalFile();
            } else {
                files.append(url.toLocalFile());
            }
        }
    }
    if (!subtitle.isEmpty() && files.isEmpty()) {
        // Added to the film that is open, playing or paused; with none, nothing changes.
        if (FmxPasLibVlcPlayer1->IsPlay() || FmxPasLibVlcPlayer1->IsPause())
            addSubtitleFile(subtitle);
        return;
    }
    if (!files.isEmpty())
        filename = files.constFirst();
    else
        filename = data && data->hasText() ? data->text() : QString();

    // An empty name is nothing usable: the playback goes on untouched.
    if (filename.isEmpty())
        return;
    FmxPasLibVlcPlayer1->Stop(playerTimeout);
    // Dropped together with its film: added once that film plays.
    m_trackMenus->addWhenPlaying(filename, subtitle);
    // Opened after the drop has returned to the platform, which may otherwise wait on a slow source.
    quorin::forceQueueStep(this, [this] { guarded([this] { PlayFilename(); }); });
}
