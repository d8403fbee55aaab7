/*
 * Turns a decoded frame or a picture file into a black-padded square; a file that is read goes
 * through the same letterboxing, so both ways give one kind of picture.
 */
#include "thumbnails/SnapshotPicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace quorin {

QImage letterboxed(const QImage &frame, int side)
{
    if (frame.isNull() || side <= 0)
        return {};
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(Qt::black);
    const QImage fitted = frame.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    // A 1920 × 1080 frame with side 100 is fitted to 100 × 56 and drawn at (0, 22).
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return square;
}

QImage readSnapshot(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path))
        return {};
    QImageReader reader(path);
    const QImage frame = reader.read();
    if (frame.isNull()) {
        if (error)
            *error = QCoreApplication::translate("SnapshotPicture", "Cannot read the picture %1: %2").arg(path, reader.errorString());
        return {};
    }
    return letterboxed(frame);
}

} // namespace quorin
