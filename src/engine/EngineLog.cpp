#include "engine/EngineLog.h"

#include "engine/AlsaErrorLog.h"
#include "engine/EngineLogDigest.h"

#include "platform/sources/SecretText.h"
#include "platform/system/StartTimeline.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace quorin {

namespace {

// What the person asked of the engine's log: VLC_VERBOSE asks for all it says at that verbosity;
// without it, errors and notices are said once each, with how often they came (a machine without
// a sound card gets the same complaint for every buffer).
struct LogRoute {
    int verbosity = 0;
    bool digest = true;

    // Carried in the engine's data pointer itself: nothing of ours has to outlive an instance.
    intptr_t toData() const { return intptr_t(verbosity) * 2 + (digest ? 1 : 0); }
    static LogRoute fromData(void *data)
    {
        const auto value = reinterpret_cast<intptr_t>(data);
        return {int(value >> 1), (value & 1) != 0};
    }
};

LogRoute routeFromEnvironment()
{
    bool number = false;
    const int verbosity = qEnvironmentVariableIntValue("VLC_VERBOSE", &number);
    if (number)
        return {verbosity, false};
    return {0, qEnvironmentVariableIsEmpty("VLC_VERBOSE")};
}

// Never destroyed: the engine's threads may still log while the process ends.
EngineLogDigest &digest()
{
    static auto *const kept = new EngineLogDigest;
    return *kept;
}

void write(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

// The digest's counts not yet said, when the process ends.
void writeRest()
{
    write(digest().rest());
}

void printDigested(const QByteArray &line)
{
    write(digest().take(line));
}

const char *levelSuffix(int level)
{
    switch (level) {
    case LIBVLC_ERROR:
        return " error";
    case LIBVLC_WARNING:
        return " warning";
    case LIBVLC_DEBUG:
        return " debug";
    default:
        return "";
    }
}

// Engine thread: one write per line, so that lines of several threads never mix.
void printEngineMessage(void *data, int level, const libvlc_log_t *context, const char *format, va_list arguments)
{
    const LogRoute route = LogRoute::fromData(data);
    if (!isEngineLogLevelShown(level, route.verbosity))
        return;
    const char *module = nullptr;
    const char *file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    const char *objectType = nullptr;
    const char *header = nullptr;
    uintptr_t id = 0;
    libvlc_log_get_object(context, &objectType, &header, &id);
    const QByteArray said = engineLogLine(level, module, objectType, format, arguments);
    QByteArray text = route.digest ? digest().take(said) : said + '\n';
    if (text.isEmpty())
        return;
    // On the start's clock, so that the engine's steps line up with the window's.
    if (startup::enabled())
        text.prepend(QByteArray("start-timeline ") + QByteArray::number(startup::msSinceMain(), 'f', 1) + " ms  engine log: ");
    write(text);
}

} // namespace

bool isEngineLogLevelShown(int level, int verbosity)
{
    // The engine's own printer: errors and notices by default, warnings from 1, debugging from 2.
    if (verbosity < 0)
        return false;
    switch (level) {
    case LIBVLC_ERROR:
    case LIBVLC_NOTICE:
        return true;
    case LIBVLC_WARNING:
        return verbosity >= 1;
    default:
        return verbosity >= 2;
    }
}

QByteArray engineLogLine(int level, const char *module, const char *objectType, const char *format, va_list arguments)
{
    QByteArray message(1024, Qt::Uninitialized);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(message.data(), size_t(message.size()), format, copy);
    va_end(copy);
    if (length < 0) {
        message = "(unreadable message)";
    } else if (length >= message.size()) {
        message.resize(qsizetype(length) + 1);
        va_copy(copy, arguments);
        std::vsnprintf(message.data(), size_t(message.size()), format, copy);
        va_end(copy);
        message.truncate(length);
    } else {
        message.truncate(length);
    }
    const QByteArray prefix = QByteArray(module ? module : "engine") + ' ' + (objectType ? objectType : "object")
        + levelSuffix(level) + ": ";
    // No password leaves the process, whatever the engine quotes.
    return withoutSecrets(QString::fromUtf8(prefix + message)).toUtf8();
}

void routeEngineLog(libvlc_instance_t *instance)
{
    if (!instance)
        return;
    // Read for each instance, as the engine itself reads it.
    const LogRoute route = routeFromEnvironment();
    if (route.digest) {
        static std::once_flag digestStarted;
        std::call_once(digestStarted, [] {
            routeAlsaErrors(&printDigested);
            std::atexit(&writeRest);
        });
    }
    libvlc_log_set(instance, &printEngineMessage, reinterpret_cast<void *>(route.toData()));
}

} // namespace quorin
