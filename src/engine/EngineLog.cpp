#include "engine/EngineLog.h"

#include "engine/AlsaErrorLog.h"
#include "engine/EngineLogDigest.h"

#include "platform/sources/SecretText.h"
#include "platform/system/StartTimeline.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace quorin {

namespace {

// What the person asked of the engine's log: VLC_VERBOSE asks for all it says at that verbosity;
// without it, errors and notices are said once each, with how often they came (a machine without
// a sound card gets the same complaint for every buffer).
struct LogRoute {
    int verbosity = 0;
    bool digest = true;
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

// The message as the engine formats it.
QByteArray formattedMessage(const char *format, va_list arguments)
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
    return message;
}

// The http access prints each answer of a server as "incoming response:" and its header lines.
constexpr char responsePrefix[] = "incoming response:";

// Engine thread: one write per line, so that lines of several threads never mix.
void printEngineMessage(void *data, int level, const libvlc_log_t *context, const char *format, va_list arguments)
{
    auto *errors = static_cast<EngineErrors *>(data);
    if (errors->httpResponse && level == LIBVLC_DEBUG && std::strncmp(format, responsePrefix, sizeof responsePrefix - 1) == 0) {
        const char *module = nullptr;
        const char *file = nullptr;
        unsigned line = 0;
        libvlc_log_get_context(context, &module, &file, &line);
        if (module && std::strcmp(module, "http") == 0) {
            va_list copy;
            va_copy(copy, arguments);
            errors->httpResponse(formattedMessage(format, copy).mid(qsizetype(sizeof responsePrefix - 1)).trimmed());
            va_end(copy);
        }
    }
    const bool shown = isEngineLogLevelShown(level, errors->verbosity());
    const char *objectType = nullptr;
    const char *header = nullptr;
    uintptr_t id = 0;
    libvlc_log_get_object(context, &objectType, &header, &id);
    const bool kept = level == LIBVLC_ERROR && isInputObject(objectType);
    if (!shown && !kept)
        return;
    const char *module = nullptr;
    const char *file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    if (kept) {
        va_list copy;
        va_copy(copy, arguments);
        errors->add(QByteArray(module ? module : "engine"),
            withoutSecrets(QString::fromUtf8(formattedMessage(format, copy))));
        va_end(copy);
    }
    if (!shown)
        return;
    const QByteArray said = engineLogLine(level, module, objectType, format, arguments);
    QByteArray text = errors->digested() ? digest().take(said) : said + '\n';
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
    // Debug messages and levels without a case of their own land here.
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
    const QByteArray prefix = QByteArray(module ? module : "engine") + ' ' + (objectType ? objectType : "object")
        + levelSuffix(level) + ": ";
    // No password leaves the process, whatever the engine quotes.
    return withoutSecrets(QString::fromUtf8(prefix + formattedMessage(format, arguments))).toUtf8();
}

bool isInputObject(const char *objectType)
{
    if (!objectType)
        return false;
    for (const char *type : {"input", "stream", "access", "demux"}) {
        if (std::strcmp(objectType, type) == 0)
            return true;
    }
    return false;
}

QString failureReason(const QList<EngineErrors::Entry> &errors)
{
    // The engine's own summary says only that the input failed and to read the log; the module
    // that failed says why.
    static const QRegularExpression summary(
        QStringLiteral("^(VLC is unable to open the MRL|Your input can't be opened)"));
    static const QRegularExpression systemReason(QStringLiteral("^cannot open (?:file|directory) .*\\(([^()]+)\\)$"));
    QString general;
    for (const EngineErrors::Entry &entry : errors) {
        const QString text = entry.text.trimmed();
        if (text.isEmpty())
            continue;
        if (summary.match(text).hasMatch()) {
            if (general.isEmpty() && text.startsWith(QLatin1String("Your input")))
                general = text;
            continue;
        }
        if (const QRegularExpressionMatch reason = systemReason.match(text); reason.hasMatch())
            return reason.captured(1);
        // A message of a few lines at most: the notice is no log.
        return text.left(200);
    }
    return general;
}

void EngineErrors::add(const QByteArray &module, const QString &text)
{
    const std::lock_guard lock(m_mutex);
    m_entries.push_back({++m_count, module, text});
    if (m_entries.size() > size_t(kept))
        m_entries.pop_front();
}

quint64 EngineErrors::latest() const
{
    const std::lock_guard lock(m_mutex);
    return m_count;
}

QList<EngineErrors::Entry> EngineErrors::since(quint64 number) const
{
    const std::lock_guard lock(m_mutex);
    QList<Entry> result;
    for (const Entry &entry : m_entries) {
        if (entry.number > number)
            result.append(entry);
    }
    return result;
}

void routeEngineLog(libvlc_instance_t *instance, EngineErrors &errors)
{
    if (!instance)
        return;
    // Read for each instance, as the engine itself reads it.
    const LogRoute route = routeFromEnvironment();
    errors.m_verbosity = route.verbosity;
    errors.m_digest = route.digest;
    if (route.digest) {
        static std::once_flag digestStarted;
        std::call_once(digestStarted, [] {
            routeAlsaErrors(&printDigested);
            std::atexit(&writeRest);
        });
    }
    libvlc_log_set(instance, &printEngineMessage, &errors);
}

} // namespace quorin
