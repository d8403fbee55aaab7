#include "MprisClient.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSignalSpy>

namespace quorin::test {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

QVariant plainDBusValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainDBusValue(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value;
}

MprisClient::MprisClient(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

QDBusMessage MprisClient::call(
    const QString &interface, const QString &method, const QVariantList &arguments, const QString &service)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, mprisPath, interface, method);
    message.setArguments(arguments);
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, 5000));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    if (!watcher.isFinished())
        finished.wait(6000);
    return watcher.reply();
}

QVariant MprisClient::property(const QString &interface, const QString &name, const QString &service)
{
    const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"), {interface, name}, service);
    return reply.type() == QDBusMessage::ReplyMessage ? plainDBusValue(reply.arguments().value(0)) : QVariant();
}

bool MprisClient::setPlayer(const QString &name, const QVariant &value)
{
    const QDBusMessage reply = call(
        propertiesInterface, QStringLiteral("Set"), {mprisPlayer, name, QVariant::fromValue(QDBusVariant(value))});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool MprisClient::registered(const QString &name) const
{
    return m_bus.interface()->isServiceRegistered(name);
}

MprisListener::MprisListener(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    m_bus.connect(QString(), mprisPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(QString(), mprisPath, mprisPlayer, QStringLiteral("Seeked"), this, SLOT(seeked(qlonglong)));
}

MprisListener::~MprisListener()
{
    m_bus.disconnect(QString(), mprisPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.disconnect(QString(), mprisPath, mprisPlayer, QStringLiteral("Seeked"), this, SLOT(seeked(qlonglong)));
}

QVariantList MprisListener::announced(const QString &property) const
{
    QVariantList values;
    for (const QVariantMap &change : changes) {
        if (change.contains(property))
            values << change.value(property);
    }
    return values;
}

void MprisListener::propertiesChanged(
    const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    Q_UNUSED(invalidated)
    if (interface != mprisPlayer)
        return;
    QVariantMap values;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        values.insert(it.key(), plainDBusValue(it.value()));
    changes << values;
}

void MprisListener::seeked(qlonglong position)
{
    seeks << position;
}

} // namespace quorin::test
