#pragma once

#include <QString>

#include <optional>

namespace quorin {

// How the visible player's engine may draw its video.
enum class VideoOutput {
    // The engine picks: its OpenGL output first, where a GPU draws fast.
    EngineDefault,
    // OpenGL taken away, so the engine falls to its plain X11 output.
    NoOpenGl,
};

// The user's choice in QUORIN_VOUT: "gl", "x11" or "auto" (any case). Empty, "auto" and values it
// does not know leave the choice to the renderer (nullopt).
std::optional<VideoOutput> videoOutputOverride(const QString &value);

// A renderer that draws on the CPU (Mesa's llvmpipe, softpipe, swrast and the like) makes the OpenGL
// output cost several times the plain one; an empty name means no OpenGL could be set up at all.
bool isSoftwareRenderer(const QString &renderer);

VideoOutput chooseVideoOutput(const QString &overrideValue, const QString &renderer);

// Whether the machine shows a device that a GPU driver could draw with: a DRM node (dri/card*,
// dri/renderD*) or NVIDIA's own (nvidia0, nvidia1, ...) under deviceRoot. Without one, any OpenGL
// or hardware decoding there is done on the CPU, and asking the OpenGL driver would only load it.
bool hasGpuDevice(const QString &deviceRoot = QStringLiteral("/dev"));

} // namespace quorin
