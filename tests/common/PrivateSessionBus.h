#pragma once

#include <QProcess>
#include <QString>

namespace quorin::test {

// A dbus-daemon of the test's own, so that its services meet no one else's. Ends with the object.
class PrivateSessionBus final
{
    Q_DISABLE_COPY_MOVE(PrivateSessionBus)

public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    // Starts the daemon and waits for its address; false when it did not come up.
    bool start();
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace quorin::test
