#pragma once

#include <QString>

namespace quorin {

// Whether `source` is Matroska or WebM, whose engine reader the seek-bar preview opens in its own
// way: a local file by its first bytes (at most 4, read only of a regular file), an address by its
// path's extension.
bool isMatroskaSource(const QString &source);

} // namespace quorin
