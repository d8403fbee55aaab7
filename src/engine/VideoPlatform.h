#pragma once

namespace quorin {

// Must run first in main(), before the application object exists: the engine embeds its video in
// an X11 window, so a Wayland session goes through XWayland unless the user chose a platform, and
// Xlib is made thread-safe before anyone opens a display.
void prepareVideoPlatform();

} // namespace quorin
