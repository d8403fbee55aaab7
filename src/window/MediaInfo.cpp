// Video → Media information…
#include "engine/LibVlcHandles.h"
#include "engine/MediaInformation.h"
#include "window/TForm2.h"
#include "window/mediainfo/MediaInfoDialog.h"

#include <QMenu>

namespace {

// The media the player holds now, with a reference of its own; none without one.
quorin::LibVlcMediaPtr playerMedia(TFmxPasLibVlcPlayer *player)
{
    libvlc_media_player_t *handle = player->PlayerHandle();
    return quorin::LibVlcMediaPtr(handle ? libvlc_media_player_get_media(handle) : nullptr);
}

} // namespace

// The dialog is made once and reused. Tracks and tags are read anew at each click, while
// statistics come through the callback whenever the dialog asks.
void TForm2::MediaInfoClick()
{
    if (!MediaInfoDialog1) {
        MediaInfoDialog1 = new MediaInfoDialog(this, [this]() -> std::optional<quorin::MediaStatistics> {
            TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
            // Checked at each call, since the media may have stopped since the dialog was filled.
            if (!player->IsPlay() && !player->IsPause())
                return std::nullopt;
            return quorin::mediaStatistics(playerMedia(player).get());
        });
    }
    TFmxPasLibVlcPlayer *player = FmxPasLibVlcPlayer1;
    const bool open = player->IsPlay() || player->IsPause();
    // Held until the method returns, so tracks and tags below are read from the same media.
    const quorin::LibVlcMediaPtr media = open ? playerMedia(player) : nullptr;
    MediaInfoDialog1->showMedia({open ? player->PlayingMrl() : QString(), open ? player->GetVideoLenInMs() : 0,
        quorin::mediaTracks(media.get()), quorin::mediaTags(media.get())});
    MediaInfoDialog1->show();
    // For a dialog already open behind another window, show() alone changes nothing.
    MediaInfoDialog1->raise();
}
