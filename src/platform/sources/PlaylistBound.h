#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace quorin {

// The most entries a playlist may bring, and the most segments a stream list (HLS) may: the
// engine makes an item of every entry (some hundred bytes each, five million of them fit in a
// 252 kB gzip file) before anyone could look at the first.
inline constexpr int maxPlaylistEntries = 1000;
inline constexpr int maxStreamListSegments = 20000;
// The most text of a playlist read to count its entries, after inflating a gzip file as the
// engine would; a playlist whose entries are not counted within it is refused too.
inline constexpr qint64 maxPlaylistTextBytes = 16 * 1024 * 1024;

// Why `source` must not go to the engine as a playlist: one with more entries than the bounds
// above, or one whose entries could not be counted within maxPlaylistTextBytes. Empty for any other
// content, and for a playlist within the bounds. `name` is the source's name, for its extension
// (an .m3u file needs no header). Reads `source` from where it stands.
QString playlistRefusal(QIODevice &source, const QString &name);
// The same for the local file at `path` (refused files aside: nothing for what cannot be read).
QString localPlaylistRefusal(const QByteArray &path);

} // namespace quorin
