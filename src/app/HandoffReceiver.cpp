// The running instance's receiver: sources that other starts handed over, opened one by one.
#include "platform/HandoffInbox.h"
#include "ui/TForm2.h"

#include <QScopeGuard>
#include <QTimer>

void TForm2::Timer3Timer()
{
    // The folder watcher can ask for a tick while one is running (a play can take a while).
    if (m_inHandoffTick)
        return;
    m_inHandoffTick = true;
    Timer3->stop();
    // Re-armed however the tick ends, with its full interval from now.
    const auto rearm = qScopeGuard([this] {
        Timer3->start();
        m_inHandoffTick = false;
    });
    if (m_privateFolder.isEmpty())
        return; // the start already said why there is no usable folder
    const QList<quorin::HandoffResult> results = quorin::HandoffInbox::takeAll(m_privateFolder);
    for (const quorin::HandoffResult &result : results) {
        if (!result.ok())
            continue;
        filename = result.source;
        PlayFilename();
    }
    // A failing file stays and is retried at every tick; the user hears of each failure once.
    for (const quorin::HandoffResult &failure : m_handoffFailures.toReport(results)) {
        showError(QStringLiteral("A source handed over by another start could not be opened.\n\n%1\n%2")
                      .arg(failure.path, failure.error));
    }
}
