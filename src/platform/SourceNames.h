#pragma once

#include <QString>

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

// The window caption for a source: for an address (without its user information) the text after
// its last colon, slashes included; for a local path its file name, the text after the last "/"
// or backslash.
QString captionText(const QString &filename);

// What opening a source does with its name. ReadShortcut means the name is a shortcut file
// whose address is then routed with playerRoute(); the others name the player call to make.
enum class SourceRoute { ReadShortcut, PlayYoutube, Play, Nothing };

SourceRoute sourceRoute(const QString &name);

// Whether an address read from a shortcut may go to the engine: any address of another scheme, or
// a local file (a path or a file:// address) that is a regular file, a folder or not there at all.
// A device, a FIFO or a socket is refused: someone else's shortcut must not keep the engine reading
// /dev/zero or waiting on a pipe.
bool isOpenableShortcutTarget(const QString &target);
// The route of a name without the shortcut rule (what an address read from a shortcut takes).
SourceRoute playerRoute(const QString &name);

} // namespace quorin
