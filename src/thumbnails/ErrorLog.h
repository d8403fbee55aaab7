#pragma once

#include <QString>

namespace quorin {

// Appends `message` and a CR LF to the log file (created when missing), UTF-8 without a
// byte-order mark; the file is opened and closed for every message. Only a regular file of the
// user's own is written, never through a link; otherwise, or when it cannot be written, the line
// goes to standard error instead. Reporting an error never raises another one.
void appendErrorLog(const QString &message, const QString &logPath = QStringLiteral("log.txt"));

} // namespace quorin
