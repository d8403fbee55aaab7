#pragma once

#include "platform/DistinctFailures.h"

#include <QString>
#include <QWidget>

class QTimer;
class TFmxPasLibVlcPlayer;

namespace quorin {
class HandoffWatcher;
}

// Stand-in for the main window until the real one takes its place: the player control, the
// hand-off receiver and a caption that names the open source. Names follow the main window's.
class PlaceholderWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderWindow)

public:
    explicit PlaceholderWindow(QWidget *parent = nullptr);
    ~PlaceholderWindow() override;

    // Opens the source held in `filename` and names it in the caption; an empty one opens nothing.
    void PlayFilename();
    // The hand-off receiver: every source left by a second start is opened in turn.
    void Timer3Timer();

    QString filename;

private:
    void reportFailures(const QList<quorin::HandoffResult> &results);

    TFmxPasLibVlcPlayer *FmxPasLibVlcPlayer1 = nullptr;
    QTimer *Timer3 = nullptr;
    quorin::HandoffWatcher *m_watcher = nullptr;
    quorin::DistinctFailures m_failures;
    bool m_inTick = false;
};
