/*
 * Puts a run's items into the strip and reads back the percent kept in each.
 */
#include "thumbnails/ThumbnailListItems.h"

#include "thumbnails/ErrorLog.h"
#include "thumbnails/RunTimeline.h"

#include <QListWidget>
#include <QPixmap>

namespace quorin {

QListWidgetItem *addThumbnailItem(QListWidget *list, const ThumbnailItem &item, const QString &logPath)
{
    if (!list)
        return nullptr;
    // Constructing it with the list already appends it, so the early return below leaves a blank
    // entry in the strip.
    auto *entry = new QListWidgetItem(list);
    // A source stopped before its video showed (it opened a device) is still an item without video.
    if (!item.pictureError.isEmpty()) {
        appendErrorLog(item.pictureError, logPath);
        // No tag is set on this way out, and thumbnailItemTag() then gives 0, just as for the
        // first pass.
        if (item.hasVideo)
            return entry;
    }
    if (item.hasVideo && !item.picture.isNull())
        entry->setIcon(QIcon(QPixmap::fromImage(item.picture)));
    entry->setText(QString::number(item.percent));
    if (item.picture.isNull() && !item.notPictured.isEmpty())
        entry->setToolTip(item.notPictured);
    entry->setData(Qt::UserRole, qint64(item.percent));
    // Percent 30 is marked as pass 3.
    timeline::mark("item in the strip", item.percent / 10);
    return entry;
}

qint64 thumbnailItemTag(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

} // namespace quorin
