#pragma once

#include <QByteArray>

#include <cstdarg>
#include <functional>

#include <vlc/vlc.h>

namespace quorin {

// Where one instance's log goes besides standard error; it outlives the instance.
struct EngineLogRoute {
    int verbosity = 0;
    // Engine threads: each answer of an http server to the engine, its status line and headers
    // as they came. Set before the instance starts.
    std::function<void(const QByteArray &response)> httpResponse;
};

// The engine's own log, taken over from its printer, which shows whole addresses, passwords
// included. Lines go to standard error as the engine printed them, at the verbosity VLC_VERBOSE
// asks for (-1 nothing, 0 errors and notices, 1 warnings too, 2 everything), with every address
// stripped of its user information. Set on an instance before its first media opens; `route`
// (its verbosity taken from VLC_VERBOSE here) lives as long as the instance.
void routeEngineLog(libvlc_instance_t *instance, EngineLogRoute &route);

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

} // namespace quorin
