#pragma once

#include "thumbnails/ThumbnailItem.h"

#include <QString>

class QListWidget;
class QListWidgetItem;

namespace quorin {

// The strip's item step: appends one list item for `item`, with its picture as the icon, the
// percent as the text and the percent as the item's tag (Qt::UserRole). When the picture could
// not be decoded, the message goes to the error log and the item stays without text and with tag 0.
QListWidgetItem *addThumbnailItem(
    QListWidget *list, const ThumbnailItem &item, const QString &logPath = QStringLiteral("log.txt"));

// The tag of a strip item: the percent it stands for, 0 for an item whose step failed or for none.
qint64 thumbnailItemTag(const QListWidgetItem *item);

} // namespace quorin
