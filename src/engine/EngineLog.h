#pragma once

#include <QByteArray>

#include <cstdarg>

#include <vlc/vlc.h>

namespace quorin {

// The engine's own log, taken over from its printer, which shows whole addresses, passwords
// included. With VLC_VERBOSE, lines go to standard error as the engine printed them, at the
// verbosity it asks for (-1 nothing, 0 errors and notices, 1 warnings too, 2 everything); without
// it, errors and notices once each, with how often they came (EngineLogDigest), ALSA's own
// complaints among them. No line keeps a secret of an address (withoutSecrets). Set on an instance
// before its first media opens.
void routeEngineLog(libvlc_instance_t *instance);

// The line for one message (without its line break): "module type level: text".
QByteArray engineLogLine(int level, const char *module, const char *objectType, const char *format, va_list arguments);

// Whether a message of `level` (a libvlc_log_level) is printed at `verbosity`.
bool isEngineLogLevelShown(int level, int verbosity);

} // namespace quorin
