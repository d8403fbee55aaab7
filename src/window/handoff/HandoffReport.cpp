#include "window/handoff/HandoffReport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <utility>

namespace {

// The report names this many of them, and is brought up to date at most this often.
constexpr qsizetype reportLines = 5;
constexpr int reportEveryMs = 250;

} // namespace

HandoffReport::HandoffReport(QWidget *window)
    : m_window(window)
{
}

QList<quorin::HandoffResult> HandoffReport::fresh(const QList<quorin::HandoffResult> &results)
{
    return m_failures.toReport(results);
}

void HandoffReport::add(const QList<quorin::HandoffResult> &failures)
{
    // During a flood the report is made in one turn of the window and shown in another, then
    // brought up to date at most once per interval, so that no turn of the window carries it all.
    m_pending += failures.size();
    for (qsizetype i = 0; i < failures.size() && m_pendingLines.size() < reportLines; ++i)
        m_pendingLines << QStringLiteral("%1: %2").arg(failures.at(i).path, failures.at(i).error);
    qWarning("quorin: %lld hand-off(s) could not be opened", static_cast<long long>(failures.size()));
    queueShow(reportEveryMs);
}

void HandoffReport::queueShow(int afterMs)
{
    if (m_showQueued)
        return;
    m_showQueued = true;
    QTimer::singleShot(afterMs, this, [this] {
        m_showQueued = false;
        show();
    });
}

void HandoffReport::start()
{
    m_box = new QMessageBox(
        QMessageBox::Warning, QApplication::applicationName(), QString(), QMessageBox::Ok, m_window);
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->setObjectName(QStringLiteral("handoffReport"));
    m_box->setWindowModality(Qt::NonModal);
    m_reported = 0;
    m_lines.clear();
}

void HandoffReport::show()
{
    // One report, whatever the number: its count and first lines grow as more come. Once the user
    // closed it, a new one tells of what came since.
    if (!m_box) {
        start();
        queueShow(1);
        return;
    }
    m_reported += std::exchange(m_pending, 0);
    const QStringList pending = std::exchange(m_pendingLines, {});
    for (qsizetype i = 0; i < pending.size() && m_lines.size() < reportLines; ++i)
        m_lines << pending.at(i);
    const qsizetype unlisted = m_reported - m_lines.size();
    m_box->setText(tr("%n source(s) handed over by other starts could not be opened; the files were set aside.",
                       "", int(m_reported))
        + QStringLiteral("\n\n") + m_lines.join(QLatin1Char('\n'))
        + (unlisted > 0 ? QStringLiteral("\n") + tr("and %n more", "", int(unlisted)) : QString()));
    m_box->show();
}
