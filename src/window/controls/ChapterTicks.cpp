/*
 * Paints chapter starts as short lines along the bottom of a slider. setTicks() and a resize of
 * the bar only mark the pixel columns as outdated; the next paintEvent() works them out again
 * through xOf().
 */
#include "window/controls/ChapterTicks.h"

#include "window/controls/SliderTrack.h"

#include <QEvent>
#include <QPainter>
#include <QSlider>

#include <algorithm>

ChapterTicks::ChapterTicks(QSlider *bar)
    : QWidget(bar)
    , m_bar(bar)
{
    setObjectName(QStringLiteral("ChapterTicks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(bar->rect());
    bar->installEventFilter(this);
    hide();
}

void ChapterTicks::setTicks(const QList<qint64> &startsMs, qint64 lengthMs)
{
    m_startsMs = startsMs;
    m_lengthMs = lengthMs;
    m_columnsKnown = false;
    setVisible(!m_startsMs.isEmpty() && m_lengthMs > 0);
    update();
}

int ChapterTicks::xOf(qint64 ms) const
{
    // Goes by way of a slider value: with a maximum of 1000, 5 minutes into 20 gives 250, which
    // SliderTrack turns into a pixel. An unknown length gives 0 instead of a division by zero.
    const int value = m_lengthMs > 0 ? int(double(ms) / double(m_lengthMs) * m_bar->maximum()) : 0;
    return SliderTrack(m_bar).xOf(value);
}

void ChapterTicks::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    if (!m_columnsKnown) {
        m_columns.clear();
        for (const qint64 start : std::as_const(m_startsMs))
            m_columns << xOf(start);
        std::sort(m_columns.begin(), m_columns.end());
        // std::unique drops only neighbouring duplicates, hence the sort before it.
        m_columns.erase(std::unique(m_columns.begin(), m_columns.end()), m_columns.end());
        m_columnsKnown = true;
    }
    const int bottom = height() - 1;
    for (const int x : std::as_const(m_columns))
        painter.drawLine(x, bottom - 4, x, bottom);
}

bool ChapterTicks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar && event->type() == QEvent::Resize) {
        setGeometry(m_bar->rect());
        m_columnsKnown = false;
    }
    return QWidget::eventFilter(watched, event);
}
