#pragma once

#include "engine/MediaInformation.h"

#include <QDialog>
#include <QTimer>

class QTreeWidget;
class QTreeWidgetItem;

// Video → Media information…: the source (without the user information of an address), its
// container, each track's codec and shape, the tags, and the engine's statistics, read again
// every second while the dialog is open. Not modal: the window plays on beside it.
class MediaInfoDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaInfoDialog)

public:
    struct Shown {
        QString source;
        qint64 lengthMs = 0;
        QList<quorin::MediaTrackInfo> tracks;
        QList<QPair<QString, QString>> tags;
    };
    // Reads the statistics of what plays now; none when nothing does.
    using Statistics = std::function<std::optional<quorin::MediaStatistics>()>;

    MediaInfoDialog(QWidget *parent, Statistics statistics);

    void showMedia(const Shown &shown);
    QTreeWidget *tree() const { return m_tree; }
    // The text of the row `name` under the group `group`, or empty.
    QString value(const QString &group, const QString &name) const;
    void refreshStatistics();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QTreeWidgetItem *addGroup(const QString &title);
    void addRow(QTreeWidgetItem *group, const QString &name, const QString &value);

    Statistics m_statistics;
    QTreeWidget *m_tree;
    QTreeWidgetItem *m_statisticsGroup = nullptr;
    QTimer m_refresh;
};
