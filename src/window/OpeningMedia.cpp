// Turning a source name into playback: shortcuts, addresses, the open dialog, drag and drop.
#include "engine/guard/PlayerSourceGuard.h"
#include "platform/sources/LocalPath.h"
#include "platform/sources/ProfileString.h"
#include "platform/sources/SourceNames.h"
#include "platform/system/MainThreadQueue.h"
#include "window/TForm2.h"
#include "window/controls/OpenAddressDialog.h"
#include "window/controls/VideoNotice.h"
#include "window/folder/FolderNavigation.h"
#include "window/tracks/TrackMenus.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr int playerTimeout = 1000;
constexpr int resolveTimeout = 10000;

} // namespace

void TForm2::PlayFilename(quorin::SourceOrigin origin)
{
    filenameOrigin = origin;
    // The routing rule itself lives in SourceNames, where the unit tests and the fuzzer check it.
    quorin::SourceRoute route = quorin::sourceRoute(filename);
    QString refusal;
    if (route == quorin::SourceRoute::ReadShortcut && !quorin::isSourceTooLong(filename)) {
        const QString shortcut = filename;
        ReadShortcutUrl(filename);
        // Someone else wrote the shortcut: its address may open http(s) and regular files only.
        filenameOrigin = quorin::SourceOrigin::Outside;
        route = quorin::playerRoute(filename);
        if (filename.isEmpty()) {
            filename = shortcut; // for the line below
            refusal = tr("the shortcut holds no address to open");
        }
    }
    if (refusal.isEmpty())
        refusal = quorin::PlayerSourceGuard::refusal(filename, filenameOrigin);
    if (!refusal.isEmpty()) {
        qWarning("quorin: %s is not opened: %s", qUtf8Printable(quorin::sourceForLog(filename)),
            qUtf8Printable(refusal));
        Notice1->showNotice(tr("Not opened: %1.").arg(refusal));
        // What plays goes on, and stays the window's source: the Repeat, Play, the strip, the
        // preview, a snapshot's name and the media controls all keep to it.
        filename = m_acceptedFilename;
        filenameOrigin = m_acceptedOrigin;
        return;
    }
    m_acceptedFilename = filename;
    m_acceptedOrigin = filenameOrigin;
    switch (route) {
    case quorin::SourceRoute::PlayYoutube:
        FmxPasLibVlcPlayer1->PlayYoutube(filename, {}, {}, playerTimeout, resolveTimeout, filenameOrigin);
        break;
    case quorin::SourceRoute::Play:
        if (const QString folder = localFolderOf(filename); !folder.isEmpty())
            playFolder(folder);
        else
            FmxPasLibVlcPlayer1->Play(filename, {}, {}, playerTimeout, filenameOrigin);
        break;
    case quorin::SourceRoute::ReadShortcut:
    case quorin::SourceRoute::Nothing:
        break;
    }
}

QString TForm2::localFolderOf(const QString &source)
{
    const QString path = quorin::localFileOf(source);
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isDir() ? info.absoluteFilePath() : QString();
}

void TForm2::playFolder(const QString &folder)
{
    // Its first film or song plays, and the steps go through its files, as a step to it would.
    m_folder->openFolder(folder, [this](const QString &first) {
        guarded([this, first] {
            if (first.isEmpty()) {
                // Nothing we know plays in it: the engine reads the folder its own way.
                FmxPasLibVlcPlayer1->Play(filename, {}, {}, playerTimeout, filenameOrigin);
                return;
            }
            m_folder->steppedTo(first);
            filename = first;
            PlayFilename();
        });
    });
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
    filenameOrigin = quorin::SourceOrigin::Person;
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
            // Read as every file:// address is ("file://localhost/" included); a remote one is not a file.
            const QString file = url.isLocalFile() ? quorin::localFileOf(url.toString(QUrl::FullyEncoded)) : QString();
            if (file.isEmpty())
                continue;
            // A subtitle file joins the film rather than replacing it.
            if (TrackMenus::isSubtitleFile(file)) {
                if (subtitle.isEmpty())
                    subtitle = file;
            } else {
                files.append(file);
            }
        }
    }
    if (!subtitle.isEmpty() && files.isEmpty()) {
        // Added to the film that is open, playing or paused; with none, nothing changes.
        if (FmxPasLibVlcPlayer1->IsPlay() || FmxPasLibVlcPlayer1->IsPause())
            addSubtitleFile(subtitle);
        return;
    }
    const QString dropped = !files.isEmpty() ? files.constFirst() : data && data->hasText() ? data->text() : QString();
    // The other files dropped with it are the next ones to step to.
    if (!dropped.isEmpty() && !quorin::isSourceTooLong(dropped))
        m_folder->useDropped(files);
    openAsDropped(dropped, subtitle);
}

void TForm2::openAsDropped(const QString &source, const QString &subtitle)
{
    // A text too long to open is not taken at all.
    if (quorin::isSourceTooLong(source)) {
        qWarning("quorin: a dropped text of %lld characters is not opened: it is longer than 1 MiB",
            static_cast<long long>(source.size()));
        return;
    }
    filename = source;
    // An empty name is nothing usable: the playback goes on untouched.
    if (filename.isEmpty())
        return;
    FmxPasLibVlcPlayer1->Stop(playerTimeout);
    // Dropped together with its film: added once that film plays.
    m_trackMenus->addWhenPlaying(filename, subtitle);
    // Opened after the drop has returned to the platform, which may otherwise wait on a slow source.
    quorin::forceQueueStep(this, [this] { guarded([this] { PlayFilename(); }); });
}

void TForm2::OpenAddressClick()
{
    if (!OpenAddressDialog1) {
        OpenAddressDialog1 = new OpenAddressDialog(this);
        // What is typed opens as a drop of that text would: a person's own choice.
        connect(OpenAddressDialog1, &QDialog::accepted, this,
            [this] { guarded([this] { openAsDropped(OpenAddressDialog1->address(), {}); }); });
    }
    OpenAddressDialog1->start();
}
