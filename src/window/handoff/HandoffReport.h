#pragma once

#include "platform/handoff/DistinctFailures.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QMessageBox;
class QWidget;

// The one report of sources handed over by other starts that could not be opened: which failures
// the user has heard of, the report while it shows, its count and first lines, and those counted
// but not yet shown. Not modal: the window goes on while it shows.
class HandoffReport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HandoffReport)

public:
    explicit HandoffReport(QWidget *window);

    // The failures among `results` that the user has not heard of yet.
    QList<quorin::HandoffResult> fresh(const QList<quorin::HandoffResult> &results);
    // Counted now and shown a moment later, together with any that follow meanwhile.
    void add(const QList<quorin::HandoffResult> &failures);

private:
    void queueShow(int afterMs);
    void start();
    void show();

    QWidget *m_window;
    quorin::DistinctFailures m_failures;
    QPointer<QMessageBox> m_box;
    qsizetype m_reported = 0;
    QStringList m_lines;
    qsizetype m_pending = 0;
    QStringList m_pendingLines;
    bool m_showQueued = false;
};
