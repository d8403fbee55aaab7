#pragma once

#include <QList>
#include <QWidget>

class QSlider;

// Small ticks on the seek bar at the chapters' starts, painted at their times (not at the
// slider's even ticks). It lies over the bar and lets every pointer event through to it.
class ChapterTicks final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChapterTicks)

public:
    explicit ChapterTicks(QSlider *bar);

    // Starts in ms of media `lengthMs` long; none hides the ticks.
    void setTicks(const QList<qint64> &startsMs, qint64 lengthMs);
    // Where the tick of `ms` lies, in the bar's coordinates.
    int xOf(qint64 ms) const;
    int count() const { return int(m_startsMs.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSlider *m_bar;
    QList<qint64> m_startsMs;
    qint64 m_lengthMs = 0;
    // Where the ticks are drawn, one per pixel column, worked out once for the ticks and the size:
    // a film of thousands of chapters costs nothing at each repaint of the bar.
    QList<int> m_columns;
    bool m_columnsKnown = false;
};
