#pragma once

#include <QString>

class QIODevice;

namespace quorin {

// Which of an MP4 (or QuickTime) file's subtitle tracks the file marks as enabled, the one a
// viewer shows from the start: its place among the file's subtitle tracks in their order (0 for
// the first), or -1 when none is marked, or the file is no such file. Chapter-title tracks do not
// count. Only the boxes' headers on the way are read, a bounded number of them.
int enabledSubtitleTrack(QIODevice &file);
// The same of a regular file of this machine; -1 for anything else.
int enabledSubtitleTrack(const QString &path);

} // namespace quorin
