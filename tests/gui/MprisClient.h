#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace quorin::test {

inline const QString mprisService = QStringLiteral("org.mpris.MediaPlayer2.quorin");
inline const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString mprisRoot = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString mprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A value as a client reads it: variants unwrapped, a dictionary as a map.
QVariant plainDBusValue(const QVariant &value);

// A D-Bus client of the media controls, as a desktop panel is one, on a connection of its own.
class MprisClient final
{
public:
    explicit MprisClient(QDBusConnection bus);

    QDBusConnection bus() const { return m_bus; }
    // Calls `method` and waits for the answer, handling this thread's events meanwhile (the window
    // that answers may live on it).
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {},
        const QString &service = mprisService);
    // Nothing when the property cannot be read.
    QVariant property(const QString &interface, const QString &name, const QString &service = mprisService);
    QVariant player(const QString &name) { return property(mprisPlayer, name); }
    bool setPlayer(const QString &name, const QVariant &value);
    bool registered(const QString &name) const;

private:
    QDBusConnection m_bus;
};

// What the player announces on the bus: its property changes and its seeks, in order.
class MprisListener final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MprisListener)

public:
    explicit MprisListener(QDBusConnection bus);
    ~MprisListener() override;

    // Each value that `property` was announced with, in order.
    QVariantList announced(const QString &property) const;

    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void seeked(qlonglong position);

private:
    QDBusConnection m_bus;
};

} // namespace quorin::test
