#pragma once

// The guard over what the engine opens, for every player of the process: the window's, the strip's
// and the seek-bar preview's. A source from outside (a shortcut's address, a playlist's entries,
// yt-dlp's answer) opens only http(s) and local files, and nothing a source opens may be a device,
// a FIFO or a socket that listens for others, unless a person gave a source of that kind.
//
// - Before a source is given to the engine, the rule of who gave it (quorin::sourceRefusal) says
//   whether it may be opened at all; the window's player applies it with PlayerSourceGuard.
// - While the engine opens by itself (a redirect, a segment, a playlist's entry), EngineDoor, which
//   answers its module loader, loads an access only for http(s) and the kinds of source this
//   process gave it and still holds (an EngineDoor::Admission, held by every TPasLibVlcMedia).
// - What the engine really holds is judged by NewDescriptors (quorin::forbiddenDescriptor): the
//   window's player looks through EngineDescriptorWatch on the main thread, and the strip and the
//   preview on their own threads between their waits (thumbnails/WatchedWait.h).

#include "engine/guard/EngineDescriptorWatch.h"
#include "engine/guard/EngineDoor.h"
#include "engine/guard/NewDescriptors.h"
#include "engine/guard/PlayerSourceGuard.h"
