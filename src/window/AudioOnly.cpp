// Sound without a picture: the video area shows the cover art, or the title, artist and album.
#include "platform/sources/LocalPath.h"
#include "platform/sources/SourceNames.h"
#include "window/TForm2.h"
#include "window/controls/AudioView.h"
#include "window/mediacontrols/MediaControls.h"

#include <QFileInfo>

void TForm2::RefreshAudioView()
{
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    const bool soundAlone = (player->IsPlay() || player->IsPause()) && !player->HasVideo()
        && !player->AudioTracks().isEmpty();
    if (!soundAlone) {
        AudioView1->clear();
        if (player->HasVideo())
            filmTitleKnown();
        return;
    }
    const QString source = player->PlayingMrl().isEmpty() ? filename : player->PlayingMrl();
    if (AudioView1->shows(source))
        return;
    const QString file = quorin::localFileOf(filename);
    AudioView1->showFor(source, file, [this, file] {
        TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
        AudioView::Texts texts{player->MediaMeta(libvlc_meta_Title), player->MediaMeta(libvlc_meta_Artist),
            player->MediaMeta(libvlc_meta_Album)};
        // The engine names an untagged file after itself; an address keeps its caption.
        if (texts.title.isEmpty())
            texts.title = file.isEmpty() ? quorin::captionText(filename) : QFileInfo(file).fileName();
        return texts;
    }, snapshotFolder());
}

void TForm2::filmTitleKnown()
{
    // A film's own title tag; the engine names a film without one after its file.
    const QString title = FmxPasLibVlcPlayer1->MediaMeta(libvlc_meta_Title);
    const QString file = quorin::localFileOf(filename);
    if (title.isEmpty() || title == QFileInfo(file).fileName() || title == quorin::captionText(filename))
        return;
    if (m_mediaControls->trackTags().title == title)
        return;
    m_mediaControls->tagsKnown({title, {}, {}, 0, {}});
}
