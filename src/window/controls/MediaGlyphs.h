#pragma once

#include <QColor>
#include <QIcon>

// The full-screen bar's button pictures, drawn by the program itself: they exist on every desktop
// (an icon theme may be missing, or dark on the bar's dark ground), in the colour given.
enum class MediaGlyph { Back, Play, Pause, Forward };

QIcon mediaGlyph(MediaGlyph glyph, const QColor &colour);
