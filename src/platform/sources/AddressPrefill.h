#pragma once

#include <QString>

namespace quorin {

// The longest clipboard text the Open address line fills itself with, in characters.
inline constexpr qsizetype maxPrefillChars = 2048;

// The clipboard's text as the Open address line may show it by itself: an http(s) address with a
// host, trimmed, at most maxPrefillChars long, without a control or formatting character anywhere
// (bidi overrides and isolates, zero-width marks, line separators) nor a blank inside. The
// clipboard is someone else's: anything else gives an empty line, for the person to paste visibly.
QString addressPrefill(const QString &clipboard);

} // namespace quorin
