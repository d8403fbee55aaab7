#include "engine/PasLibVlc.h"

#include <vector>

QStringList TPasLibVlc::standardArguments()
{
    return {
        QStringLiteral("--intf=dummy"),
        QStringLiteral("--ignore-config"),
        QStringLiteral("--no-video-title-show"),
        QStringLiteral("--no-snapshot-preview"),
        QStringLiteral("--no-stats"),
    };
}

void TPasLibVlc::AddOption(const QString &option)
{
    const std::lock_guard lock(m_mutex);
    if (option.isEmpty() || m_options.contains(option))
        return;
    m_options.append(option);
}

QStringList TPasLibVlc::Options() const
{
    const std::lock_guard lock(m_mutex);
    return m_options;
}

libvlc_instance_t *TPasLibVlc::Handle()
{
    const std::lock_guard lock(m_mutex);
    if (m_started)
        return m_instance.get();
    m_started = true;

    QStringList arguments = standardArguments();
    for (const QString &option : std::as_const(m_options)) {
        if (!arguments.contains(option))
            arguments.append(option);
    }
    std::vector<QByteArray> utf8;
    utf8.reserve(arguments.size());
    for (const QString &argument : std::as_const(arguments))
        utf8.push_back(argument.toUtf8());
    std::vector<const char *> argv;
    argv.reserve(utf8.size());
    for (const QByteArray &argument : utf8)
        argv.push_back(argument.constData());

    m_instance.reset(libvlc_new(static_cast<int>(argv.size()), argv.data()));
    return m_instance.get();
}
