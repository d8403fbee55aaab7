/*
 * Shows one engine player in a bare window and feeds it from two places: the first command-line
 * argument at construction, and hand-offs collected on a timer tick or a watcher signal. Both put
 * the source in `filename` and call PlayFilename, so a later source replaces the one before.
 * Failed hand-offs pass through `m_failures`, which picks those to show in message boxes.
 */
#include "app/PlaceholderWindow.h"

#include "engine/FmxPasLibVlcPlayer.h"
#include "platform/HandoffInbox.h"
#include "platform/HandoffWatcher.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(QWidget *parent)
    : QWidget(parent)
    , FmxPasLibVlcPlayer1(new TFmxPasLibVlcPlayer(this))
    , Timer3(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FmxPasLibVlcPlayer1);
    setWindowTitle(QStringLiteral("no title"));
    resize(984, 678);

    Timer3->setInterval(500);
    connect(Timer3, &QTimer::timeout, this, &PlaceholderWindow::Timer3Timer);
    Timer3->start();
    // The poll finds every file in the end; the watcher only saves the wait.
    m_watcher = new quorin::HandoffWatcher(quorin::HandoffInbox::defaultFolder(), this);
    connect(m_watcher, &quorin::HandoffWatcher::handoffAppeared, this, &PlaceholderWindow::Timer3Timer);

    const QStringList arguments = QCoreApplication::arguments();
    // Entry 0 is the program itself, so a source is present only from size 2 on; further arguments
    // are ignored.
    if (arguments.size() > 1) {
        filename = arguments.at(1);
        PlayFilename();
    }
}

PlaceholderWindow::~PlaceholderWindow() = default;

void PlaceholderWindow::PlayFilename()
{
    if (filename.isEmpty())
        return;
    // "/films/a.mkv" becomes "a.mkv"; without a slash lastIndexOf gives -1, so mid(0) keeps the
    // whole name.
    setWindowTitle(filename.mid(filename.lastIndexOf(QLatin1Char('/')) + 1));
    FmxPasLibVlcPlayer1->Play(filename);
}

void PlaceholderWindow::Timer3Timer()
{
    // Stopping the timer alone would not keep out a nested call, because the watcher's signal is
    // connected to this same slot.
    if (m_inTick)
        return;
    m_inTick = true;
    Timer3->stop();
    // Re-armed however the tick ends, with its full interval from now.
    const auto rearm = qScopeGuard([this] {
        Timer3->start();
        m_inTick = false;
    });

    const QList<quorin::HandoffResult> results = quorin::HandoffInbox::takeAll(quorin::HandoffInbox::defaultFolder());
    for (const quorin::HandoffResult &result : results) {
        if (!result.ok())
            continue;
        filename = result.source;
        PlayFilename();
    }
    reportFailures(m_failures.toReport(results));
}

void PlaceholderWindow::reportFailures(const QList<quorin::HandoffResult> &failures)
{
    for (const quorin::HandoffResult &failure : failures) {
        // Not modal: the player goes on while the message waits for its OK.
        auto *box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(),
            QStringLiteral("A source handed over by another start could not be opened.\n\n"
                           "%1\n%2")
                .arg(failure.path, failure.error),
            QMessageBox::Ok, this);
        // Without this, closed boxes would pile up until the window, their parent, is destroyed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
}
