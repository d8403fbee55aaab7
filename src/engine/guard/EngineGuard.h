#pragma once

// The guard over what the engine opens, for every player of the process: the window's, the strip's
// and the seek-bar preview's. A source from outside (a shortcut's address, a playlist's entries,
// yt-dlp's answer) opens only http(s) and local files, and nothing a source opens may be a device,
// a FIFO or a socket that listens for others, unless a person gave a source of that kind.
//
// - Before a source is given to the engine, the rule of who gave it (quorin::sourceRefusal) says
//   whether it may be opened at all; the window's player applies it with PlayerSourceGuard, which
//   also refuses anything but a person's local file where the engine does not reach the door.
// - While the engine opens by itself (a redirect, a segment, a playlist's entry, a subtitle),
//   EngineDoor, which answers its module loader, loads an access only for http(s) and the kind of
//   source of the player that the opening belongs to (PlayerDoor: the window's, a strip lane's, the
//   preview's), or, for an opening of no such player, that the process holds (an
//   EngineDoor::Admission of every TPasLibVlcMedia). It is proven reached at the first engine
//   start (EngineDoor::isInPlace).
// - What the engine's file access opens is a regular file or a folder, on every engine build
//   (FileAccessGuard.cpp): its plugin calls the core's functions itself.
// - What the engine really holds is judged by NewDescriptors (quorin::forbiddenDescriptor): the
//   window's player looks through EngineDescriptorWatch on the main thread, and the strip and the
//   preview on their own threads between their waits (thumbnails/WatchedWait.h).

#include "engine/guard/EngineDescriptorWatch.h"
#include "engine/guard/EngineDoor.h"
#include "engine/guard/NewDescriptors.h"
#include "engine/guard/PlayerSourceGuard.h"
