#pragma once

#include <Qt>

// What the window behaviour keeps between events: the window's state before it went full screen
// (what leaving full screen restores), and whether the next release ends a double click, which
// then reports no click.
struct FullScreenState {
    Qt::WindowStates beforeFullScreen;
    bool releaseEndsDoubleClick = false;
};
