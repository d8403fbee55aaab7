#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorin {

// The local file a source names, as the engine opens it: a path as it is, a file:// address of
// this machine ("file:///", "file://localhost/", "FILE:", percent escapes) as the path it decodes to,
// in the file system's bytes. Nothing for any other address, nor for a file:// one that names no
// file here (another host, a port, a bad escape). Every reading of a file:// address goes through it,
// so that the refusal rule, the folder's steps and the audio view agree on the file.
std::optional<QByteArray> localPathOf(const QString &source);

// The same file as text, for QFileInfo and the folder's listing; empty where localPathOf() gives
// nothing.
QString localFileOf(const QString &source);

} // namespace quorin
