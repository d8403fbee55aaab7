#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdarg>
#include <deque>
#include <mutex>
#include <functional>

#include <vlc/vlc.h>

namespace quorin {

// Where one engine instance's log goes: the verbosity its lines are printed at, and the errors it
// logged of its inputs (opening, reading, demultiplexing), the latest few, each with its number,
// from which the window says why a source did not play. Any thread adds; the main thread reads.
class EngineErrors final
{
public:
    struct Entry {
        quint64 number = 0;
        QByteArray module;
        QString text; // without user information
    };
    static constexpr int kept = 16;

    EngineErrors() = default;
    Q_DISABLE_COPY_MOVE(EngineErrors)

    int verbosity() const { return m_verbosity; }
    // Whether lines are said once each with their counts, rather than as the engine printed them.
    bool digested() const { return m_digest; }
    void add(const QByteArray &module, const QString &text);
    // Engine threads: each answer of an http server to the engine, its status line and headers as
    // they came. Set before the instance starts.
    std::function<void(const QByteArray &response)> httpResponse;
    // The number of the latest error, 0 before any: what since() counts from.
    quint64 latest() const;
    QList<Entry> since(quint64 number) const;

private:
    friend void routeEngineLog(libvlc_instance_t *instance, EngineErrors &errors);

    // Both set before the engine logs through this.
    int m_verbosity = 0;
    bool m_digest = true;
    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries;
    quint64 m_count = 0;
};

// The engine's own log, taken over from its printer, which shows whole addresses, passwords
// included. With VLC_VERBOSE, lines go to standard error as the engine printed them, at the
// verbosity it asks for (-1 nothing, 0 errors and notices, 1 warnings too, 2 everything); without
// it, errors and notices once each, with how often they came (EngineLogDigest), ALSA's own
// complaints among them. No line keeps a secret of an address (withoutSecrets). The errors of
// inputs go to `errors` as well, at any verbosity. Set on an instance before its first media
// opens; `errors` outlives the instance.
void routeEngineLog(libvlc_instance_t *instance, EngineErrors &errors);

// Whether an http server's answer lets the engine read the resource from any byte on: a partial
// answer (206, 416) or "Accept-Ranges: bytes". A server that sends the whole file each time (a
// plain 200) lets it only read on from the start.
bool httpAnswerAllowsRanges(const QByteArray &response);
// Whether the answer carries a stream's list of segments (HLS, DASH): the engine seeks such a
// stream by its segments, not by bytes of the list.
bool httpAnswerIsSegmentList(const QByteArray &response);

// The line for one message (without its line break): "module type level: text".
QByteArray engineLogLine(int level, const char *module, const char *objectType, const char *format, va_list arguments);

// Whether a message of `level` (a libvlc_log_level) is printed at `verbosity`.
bool isEngineLogLevelShown(int level, int verbosity);

// Whether an error of an object of that type tells of an input: what opens, reads or demultiplexes
// a source ("input", "stream", "access", "demux"), not a sound output or a decoder.
bool isInputObject(const char *objectType);

// Why a source did not open, in the engine's words, from the errors its input logged (oldest
// first): the first that names a cause, the system's own reason where a file could not be opened
// ("No such file or directory"); empty when none does.
QString failureReason(const QList<EngineErrors::Entry> &errors);

} // namespace quorin
