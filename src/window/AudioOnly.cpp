// Sound without a picture: the video area shows the cover art, or the title, artist and album.
#include "platform/AudioTags.h"
#include "platform/SourceNames.h"
#include "window/AudioView.h"
#include "window/TForm2.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The local file a source names, or empty for an address.
QString localFileOf(const QString &source)
{
    if (!quorin::isAddress(source))
        return source;
    const QUrl url(source);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

void TForm2::RefreshAudioView()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    const bool soundAlone = (player->IsPlay() || player->IsPause()) && !player->HasVideo()
        && !player->AudioTracks().isEmpty();
    if (!soundAlone) {
        AudioView1->clear();
        return;
    }
    const QString source = player->PlayingMrl().isEmpty() ? filename : player->PlayingMrl();
    if (AudioView1->shows(source))
        return;
    // The tags and the picture come from the file itself (the engine would write the picture into
    // a cache in the user's home); an address, or a file without tags, has the engine's own.
    quorin::AudioTags tags;
    const QString file = localFileOf(filename);
    if (!file.isEmpty()) {
        tags = quorin::readAudioTags(file);
        if (tags.picture.isEmpty())
            tags.picture = quorin::coverBesideFile(file);
    }
    if (tags.title.isEmpty())
        tags.title = player->MediaMeta(libvlc_meta_Title);
    if (tags.artist.isEmpty())
        tags.artist = player->MediaMeta(libvlc_meta_Artist);
    if (tags.album.isEmpty())
        tags.album = player->MediaMeta(libvlc_meta_Album);
    // The engine names an untagged file after itself; an address keeps its caption.
    if (tags.title.isEmpty())
        tags.title = file.isEmpty() ? quorin::captionText(filename) : QFileInfo(file).fileName();
    QImage cover;
    if (!tags.picture.isEmpty())
        cover.loadFromData(tags.picture.data);
    AudioView1->showFor(source, cover, tags.title, tags.artist, tags.album);
}
