#pragma once

#include <string>
#include <string_view>

namespace quorin {

// A launcher that starts quorin from a desktop entry (StartupNotify=true) shows a busy pointer or a
// "starting" entry until the new program's window maps. A start that shows no window, as a second
// start that hands its source over, ends that sequence itself with the startup-notification
// "remove" message on the X display; the window program's first window ends it otherwise.

// The message text, with the identifier quoted as the protocol asks.
std::string startupRemoveMessage(std::string_view id);

// Sends "remove" for this process's launch identifier (DESKTOP_STARTUP_ID, or the Wayland
// launcher's XDG_ACTIVATION_TOKEN, which desktops give the same value) and forgets it. Does
// nothing without an identifier or a display; Xlib is loaded only then, so a start without a
// launcher stays as light as before.
void endStartupSequence();

} // namespace quorin
