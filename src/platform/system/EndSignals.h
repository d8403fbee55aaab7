#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorin {

// SIGTERM, SIGINT and SIGHUP (a logout, a kill, a closed terminal) as a Qt signal on the main
// thread, so that the program closes as the user closes it rather than dying with its requests
// and files left behind. A second one, once the first was seen, ends the program at once.
class EndSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndSignals)

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

    // False when the signals could not be taken over: they then end the program as before.
    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void endRequested(int signal);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorin
