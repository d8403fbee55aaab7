#pragma once

#include <QByteArray>
#include <QString>

namespace quorin {

// What a subtitle file may cost the engine. Its text renderer keeps every event of a script and
// draws all that are due in each picture, each at the size, blur and outline the script asks for:
// twenty thousand lines shown at once took the window to 11 GB, a font of twenty thousand pixels
// to 22 GB, and neither window ended when asked to.
inline constexpr qint64 maxSubtitleBytes = 16 * 1024 * 1024;
inline constexpr int maxSubtitleEvents = 200000;
inline constexpr int maxSubtitleEventsAtOnce = 1000;
// A font size, border or shadow at most this many times the script's own picture height; a blur
// at most this share of it; a scale at most this many percent.
inline constexpr int maxSubtitleSizeInHeights = 4;
inline constexpr int maxSubtitleBlurShare = 7;
inline constexpr int maxSubtitleScalePercent = 2000;

// Why the subtitle file at `path` must not be shown, as a person reads it; empty when it may (or
// when it cannot be read: the engine then fails on it harmlessly).
QString subtitleRefusal(const QString &path);
// The same for a subtitle script's text, `name` for its extension.
QString subtitleTextRefusal(const QByteArray &text, const QString &name);

// Why a subtitle file that the engine would load by itself beside the local film `film` (same
// folder or its Subs/Subtitles folders, a subtitle name that holds the film's) must not be shown:
// the first refused one's name and why. Empty when all may.
QString besideSubtitleRefusal(const QString &film);

} // namespace quorin
