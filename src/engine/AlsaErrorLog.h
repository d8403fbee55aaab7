#pragma once

#include <QByteArray>

namespace quorin {

// ALSA, under the engine's sound output, prints its complaints to standard error by itself: on a
// machine without a sound card the same ones for every buffer. Hands each of them, as one line in
// ALSA's own form ("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default"), to `print`
// instead, from whichever thread ALSA runs on. Does nothing where ALSA's library is not installed.
void routeAlsaErrors(void (*print)(const QByteArray &line));

} // namespace quorin
