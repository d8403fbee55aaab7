#pragma once

#include <QFile>
#include <QString>

namespace quorin {

// Opens `path` for reading when it names a regular file, through links; a FIFO, device, socket or
// folder is refused without being opened, so it can neither block nor wake a device. The opened
// file is checked again, in case the name was swapped for something else in between.
bool openRegularFile(QFile &file, const QString &path);

} // namespace quorin
