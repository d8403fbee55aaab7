#include "engine/PasLibVlc.h"

#include "engine/EngineLog.h"

#include <vector>

#include <dlfcn.h>

#include <mutex>

namespace {

// The engine reads tags with TagLib through a plugin that hands TagLib pointers into itself. The
// engine unloads its plugins when its last instance goes, but TagLib stays loaded in this process
// (the window reads covers with it), still holding those pointers: the next instance's tag reading
// would follow them into unloaded code. The plugin is kept loaded for the process's life instead.
void keepTagPluginLoaded()
{
#ifdef __linux__
    static std::once_flag once;
    std::call_once(once, [] {
        Dl_info engine = {};
        if (dladdr(reinterpret_cast<void *>(&libvlc_new), &engine) == 0 || !engine.dli_fname)
            return;
        QByteArray folder(engine.dli_fname);
        folder.truncate(folder.lastIndexOf('/') + 1);
        // Where the engine's plugins sit beside its library; none there is no fault.
        const QByteArray plugin = folder + "vlc/plugins/meta_engine/libtaglib_plugin.so";
        dlopen(plugin.constData(), RTLD_LAZY | RTLD_NODELETE);
    });
#endif
}

} // namespace

QStringList TPasLibVlc::standardArguments()
{
    return {
        QStringLiteral("--intf=dummy"),
        QStringLiteral("--ignore-config"),
        QStringLiteral("--no-video-title-show"),
        QStringLiteral("--no-snapshot-preview"),
        // The engine's own messages over the video (a snapshot's file name, for one) would show
        // private paths over our own notices.
        QStringLiteral("--no-osd"),
    };
}

void TPasLibVlc::AddOption(const QString &option)
{
    const std::lock_guard lock(m_mutex);
    if (option.isEmpty() || m_options.contains(option))
        return;
    m_options.append(option);
}

void TPasLibVlc::SetHttpResponseTap(std::function<void(const QByteArray &response)> tap)
{
    const std::lock_guard lock(m_mutex);
    if (!m_started)
        m_errors.httpResponse = std::move(tap);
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

    keepTagPluginLoaded();
    m_instance.reset(libvlc_new(static_cast<int>(argv.size()), argv.data()));
    // Before any media: the engine's own printer shows whole addresses, passwords included.
    quorin::routeEngineLog(m_instance.get(), m_errors);
    return m_instance.get();
}
