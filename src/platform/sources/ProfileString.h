#pragma once

#include <QByteArray>
#include <QString>

namespace quorin {

// Internet shortcut files are a few hundred bytes; anything larger than this is not read at all.
inline constexpr qint64 maxProfileFileBytes = qint64(4) * 1024 * 1024;

// Reads one value from an INI text file the way the Windows profile-string reader does: section
// and key matched without regard to case, the first matching section and the first matching key
// in it win, blanks around the value and one pair of matching quotes are removed, and at most
// bufferChars - 1 characters are returned. A missing or unreadable file, section or key gives
// defaultValue (cut to the same length). The file is opened, read and closed within the call.
// UTF-8 (with or without BOM) and UTF-16/UTF-32 with BOM are understood; ';' starts a comment line.
QString readProfileString(const QString &fileName, const QString &section, const QString &key,
    const QString &defaultValue = {}, int bufferChars = 2048);

// The same reader over a file's content already in memory.
QString profileStringFromBytes(const QByteArray &data, const QString &section, const QString &key,
    const QString &defaultValue = {}, int bufferChars = 2048);

// The buffer a shortcut's address is read into: at most 2047 characters of it are kept.
inline constexpr int shortcutUrlBufferChars = 2048;

// The target address of an Internet shortcut file: section "InternetShortcut", key "URL",
// empty when there is none and when the value holds a NUL (the file is taken as unreadable).
QString ReadShortcutUrlValue(const QString &fileName);

} // namespace quorin
