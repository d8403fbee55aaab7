#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace quorin {

// Tells the receiver at once when a hand-off file lands in the folder, so it need not wait for its
// next poll. The poll stays: a folder that cannot be watched only makes the hand-off slower.
class HandoffWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HandoffWatcher)

public:
    explicit HandoffWatcher(const QString &folder, QObject *parent = nullptr);
    ~HandoffWatcher() override;

    bool isWatching() const { return m_watch >= 0; }

Q_SIGNALS:
    // The names of hand-off files that landed, as bytes.
    void handoffsAppeared(const QList<QByteArray> &names);
    // The kernel's queue of events overflowed: files may have landed unseen.
    void eventsLost();
    // The watched folder was removed or moved away; this watcher sees nothing more of its name.
    void folderGone();

private:
    void readEvents();

    int m_inotify = -1;
    int m_watch = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorin
