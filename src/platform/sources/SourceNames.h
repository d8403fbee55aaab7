#pragma once

#include <QString>
#include <QStringList>

namespace quorin {

// The extension of a source name: from its last full stop to the end, full stop included, when
// no backslash, colon or "/" comes after that full stop; otherwise empty.
QString sourceExtension(const QString &name);

// A name is taken for an Internet shortcut by its extension ".url" alone, in any case.
bool isShortcutName(const QString &name);

// True when the name begins with "http" in any case (a plain file name beginning so included).
bool beginsWithHttp(const QString &name);

// True when the name begins with a URL scheme of at least two characters and its colon, so that
// "http://x" and "file:///x" are addresses and a drive letter as in "C:\x" is not.
bool isAddress(const QString &name);

// The address without the user information of its authority ("user:password@"); anything else as
// it is.
QString withoutUserInfo(const QString &address);

// Every address in a line of text (an engine's message, say) without its user information.
QString withoutUserInfoInText(const QString &text);

// The user information of every address in a line of text ("alice:secret"), as written.
QStringList userInfoInText(const QString &text);

// The longest caption shown, in characters: a longer one keeps its end, after an ellipsis.
inline constexpr qsizetype maxCaptionChars = 1024;

// The window caption for a source: for an address (without its user information) the text after
// its last colon, slashes included; for a local path its file name, the text after the last "/"
// or backslash. At most maxCaptionChars characters.
QString captionText(const QString &filename);

// A source as one line of standard error shows it: without user information, control characters
// as blanks, at most maxCaptionChars characters (its end kept).
QString sourceForLog(const QString &source);

// The longest source opened, in bytes of UTF-8: the hand-off's own bound, for every way in.
inline constexpr qsizetype maxSourceBytes = 1024 * 1024;
bool isSourceTooLong(const QString &source);

// What opening a source does with its name. ReadShortcut means the name is a shortcut file
// whose address is then routed with playerRoute(); the others name the player call to make.
enum class SourceRoute { ReadShortcut, PlayYoutube, Play, Nothing };

SourceRoute sourceRoute(const QString &name);

// Who gave a source. A person's own start, drop, hand-off or media-controls call may name any
// scheme; a shortcut's address, a playlist's entries and yt-dlp's answer come from someone else.
enum class SourceOrigin { Person, Outside };

// Why a source must not go to the engine; empty when it may. Every source: no longer than
// maxSourceBytes, and a local one (a path or a file:// address of this machine, however spelt) is a
// regular file, a folder or nothing at all, never a device, a FIFO or a socket, which would keep the
// engine reading /dev/zero or waiting on a pipe; a local playlist keeps within the bound on its
// entries (quorin::playlistRefusal). A source from outside is besides http, https or
// local: no capture, listening or descriptor scheme (udp://@, screen://, v4l2://, fd://).
QString sourceRefusal(const QString &source, SourceOrigin origin);
// The route of a name without the shortcut rule (what an address read from a shortcut takes).
SourceRoute playerRoute(const QString &name);

} // namespace quorin
