#pragma once

#include <QString>

namespace quorin {

// The name a snapshot of `source` at `positionMs` is saved under, without its folder or ".png":
// the file's base name (an address's last path part, without user information) and the time,
// "film 00-12-34.567".
QString snapshotBaseName(const QString &source, qint64 positionMs);

// Writes `picture` (a PNG's bytes) into `folder` as "<baseName>.png", or "<baseName> (2).png" and so
// on when that name is taken: never over a file, never through a link (O_CREAT|O_EXCL|O_NOFOLLOW).
// The path written, or empty with `error` saying why.
QString saveWithoutOverwriting(const QByteArray &picture, const QString &folder, const QString &baseName, QString &error);

// Gives the file `written` (in `folder`) the name "<baseName>.png" there, or the next free one as
// saveWithoutOverwriting does, without ever replacing a file or a link; `written` is gone after.
// The path it now has, or empty with `error` saying why.
QString placeWithoutOverwriting(const QString &written, const QString &folder, const QString &baseName, QString &error);

} // namespace quorin
