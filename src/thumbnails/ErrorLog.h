#pragma once

#include <QString>

namespace quorin {

// Appends `message` and a CR LF to the log file (created when missing), UTF-8 without a
// byte-order mark; the file is opened and closed for every message. A log that cannot be written
// is skipped: reporting an error must not raise another one.
void appendErrorLog(const QString &message, const QString &logPath = QStringLiteral("log.txt"));

} // namespace quorin
