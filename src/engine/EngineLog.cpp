#include "engine/EngineLog.h"

#include "platform/sources/SecretText.h"
#include "platform/system/StartTimeline.h"

#include <QString>

#include <cstdint>
#include <cstdio>

namespace quorin {

namespace {

int verbosityFromEnvironment()
{
    bool number = false;
    const int verbosity = qEnvironmentVariableIntValue("VLC_VERBOSE", &number);
    return number ? verbosity : 0;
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
    const auto verbosity = static_cast<int>(reinterpret_cast<intptr_t>(data));
    if (!isEngineLogLevelShown(level, verbosity))
        return;
    const char *module = nullptr;
    const char *file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    const char *objectType = nullptr;
    const char *header = nullptr;
    uintptr_t id = 0;
    libvlc_log_get_object(context, &objectType, &header, &id);
    QByteArray text = engineLogLine(level, module, objectType, format, arguments) + '\n';
    // On the start's clock, so that the engine's steps line up with the window's.
    if (startup::enabled())
        text.prepend(QByteArray("start-timeline ") + QByteArray::number(startup::msSinceMain(), 'f', 1) + " ms  engine log: ");
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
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
    const int verbosity = verbosityFromEnvironment();
    libvlc_log_set(instance, &printEngineMessage, reinterpret_cast<void *>(intptr_t(verbosity)));
}

} // namespace quorin
