#pragma once

#include <QImage>
#include <QString>

namespace quorin {

// Side of the square picture of every thumbnail.
inline constexpr int thumbnailSide = 100;

// `frame` scaled to fit a `side` × `side` square at its own aspect ratio, centred, the rest black.
QImage letterboxed(const QImage &frame, int side = thumbnailSide);

// Reads the snapshot at `path` into a letterboxed thumbnail. A missing file gives a null image and
// no error; a file that cannot be decoded gives a null image and a message in `error`.
QImage readSnapshot(const QString &path, QString *error);

} // namespace quorin
