#include "engine/EngineLog.h"

#include "platform/sources/SourceNames.h"
#include "platform/system/StartTimeline.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>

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

QByteArray formatted(const char *format, va_list arguments)
{
    QByteArray message(1024, Qt::Uninitialized);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(message.data(), size_t(message.size()), format, copy);
    va_end(copy);
    if (length < 0)
        return "(unreadable message)";
    if (length >= message.size()) {
        message.resize(qsizetype(length) + 1);
        va_copy(copy, arguments);
        std::vsnprintf(message.data(), size_t(message.size()), format, copy);
        va_end(copy);
    }
    message.truncate(length);
    return message;
}

// The http access prints each answer of a server as "incoming response:" and its header lines.
constexpr char responsePrefix[] = "incoming response:";

// Engine thread: one write per line, so that lines of several threads never mix.
void printEngineMessage(void *data, int level, const libvlc_log_t *context, const char *format, va_list arguments)
{
    const auto *route = static_cast<const EngineLogRoute *>(data);
    const char *module = nullptr;
    const char *file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    if (route->httpResponse && level == LIBVLC_DEBUG && module && std::strcmp(module, "http") == 0
        && std::strncmp(format, responsePrefix, sizeof responsePrefix - 1) == 0) {
        route->httpResponse(formatted(format, arguments).mid(qsizetype(sizeof responsePrefix - 1)).trimmed());
    }
    if (!isEngineLogLevelShown(level, route->verbosity))
        return;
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

bool httpAnswerAllowsRanges(const QByteArray &response)
{
    const QList<QByteArray> lines = response.split('\n');
    const QList<QByteArray> status = lines.value(0).simplified().split(' ');
    const QByteArray code = status.value(1);
    if (code == "206" || code == "416")
        return true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray header = lines.at(i).trimmed();
        const qsizetype colon = header.indexOf(':');
        if (colon < 0 || header.left(colon).trimmed().toLower() != "accept-ranges")
            continue;
        for (const QByteArray &unit : header.mid(colon + 1).split(','))
            if (unit.trimmed().toLower() == "bytes")
                return true;
    }
    return false;
}

bool httpAnswerIsSegmentList(const QByteArray &response)
{
    for (const QByteArray &line : response.split('\n')) {
        const QByteArray header = line.trimmed().toLower();
        if (header.startsWith("content-type:"))
            return header.contains("mpegurl") || header.contains("dash+xml");
    }
    return false;
}

QByteArray engineLogLine(int level, const char *module, const char *objectType, const char *format, va_list arguments)
{
    const QByteArray message = formatted(format, arguments);
    const QByteArray prefix = QByteArray(module ? module : "engine") + ' ' + (objectType ? objectType : "object")
        + levelSuffix(level) + ": ";
    // No password leaves the process, whatever the engine quotes.
    return withoutRememberedUserInfo(withoutUserInfoInText(QString::fromUtf8(prefix + message))).toUtf8();
}

void routeEngineLog(libvlc_instance_t *instance, EngineLogRoute &route)
{
    if (!instance)
        return;
    route.verbosity = verbosityFromEnvironment();
    libvlc_log_set(instance, &printEngineMessage, &route);
}

} // namespace quorin
