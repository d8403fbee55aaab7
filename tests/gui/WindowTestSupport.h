#pragma once

#include "platform/system/LatestResult.h"
#include "window/TForm2.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace quorin::test {

// Holds back the work the window hands off its main thread (a folder's listing, a cover's
// decoding) until letGo() or the end of the scope, and counts the pieces of work held.
class HeldBackWork final
{
public:
    HeldBackWork()
    {
        quorin::LatestResult::setGateForTests([state = m_state] {
            std::unique_lock lock(state->mutex);
            ++state->reached;
            state->changed.wait(lock, [&state] { return state->open; });
        });
    }
    ~HeldBackWork()
    {
        letGo();
        quorin::LatestResult::setGateForTests({});
    }
    Q_DISABLE_COPY_MOVE(HeldBackWork)

    void letGo()
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->changed.notify_all();
    }
    // How many pieces of work have come to the gate.
    int reached() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->reached;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int reached = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The main window as the program shows it, started with `arguments` after the program path.
inline std::unique_ptr<TForm2> openWindow(const QStringList &arguments = {})
{
    auto form = std::make_unique<TForm2>(QStringList{QStringLiteral("quorin")} + arguments);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// Drops `data` onto the video as a drag from a file manager ends: entered, then dropped.
inline void drop(TForm2 &form, QMimeData *data)
{
    QWidget *target = form.FmxPasLibVlcPlayer1;
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(
        centre, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent dropEvent(
        centre, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    QVERIFY(dropEvent.isAccepted());
}

// The texts of a list's items, in order: what the thumbnail strip shows.
inline QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// The items of a finished thumbnail run.
inline const QStringList tenItems{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90"};

// The longest the main thread may go without handling its events: beyond it the window would
// feel frozen to the user. The bench measures the milliseconds; a test catches a freeze.
constexpr qint64 longestStallMs = 2000;

// Ticks on the main thread and keeps the largest gap between two ticks.
class Heartbeat final
{
public:
    Heartbeat()
    {
        m_timer.setInterval(20);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_largestGap = qMax(m_largestGap, m_sinceTick.restart());
        });
        m_sinceTick.start();
        m_timer.start();
    }
    Q_DISABLE_COPY_MOVE(Heartbeat)

    // The largest gap so far, the current one included.
    qint64 largestGap() const { return qMax(m_largestGap, m_sinceTick.elapsed()); }
    // Empty while the window has kept going, otherwise what the user saw.
    QByteArray stall() const
    {
        return largestGap() <= longestStallMs
            ? QByteArray()
            : "the window stood still for " + QByteArray::number(largestGap()) + " ms";
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_largestGap = 0;
};

} // namespace quorin::test
