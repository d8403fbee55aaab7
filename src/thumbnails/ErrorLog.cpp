#include "thumbnails/ErrorLog.h"

#include <QFile>

namespace quorin {

void appendErrorLog(const QString &message, const QString &logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // One write, so that a line is never split by another writer.
    log.write(message.toUtf8() + QByteArrayLiteral("\r\n"));
}

} // namespace quorin
