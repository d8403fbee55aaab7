#pragma once

#include "engine/EngineTracks.h"

#include <QList>
#include <QString>

#include <vlc/vlc.h>

namespace quorin {

// What the visible player asks the engine of its media, beyond the tracks (EngineTracks.h). Each
// takes a null player or media as having nothing. PlayerQueries.cpp also defines the control's
// track, chapter and shape methods, which answer through these.

// The player's chapters in order, the first `maxChapters` of them (none for most media).
QList<EngineChapter> playerChapters(libvlc_media_player_t *player, int maxChapters);
// The shape of the media's first video track; upright square pixels when unknown.
VideoShape mediaVideoShape(libvlc_media_t *media);
// The media's `meta` (title, artist, album) as the engine read it; empty where it found none.
QString mediaMeta(libvlc_media_t *media, libvlc_meta_t meta);
// The media resolved into sub-items (a page, a playlist).
bool mediaHasSubItems(libvlc_media_t *media);
// The engine found a picture or sound track in the media: something of it played.
bool mediaHasTracks(libvlc_media_t *media);

} // namespace quorin
