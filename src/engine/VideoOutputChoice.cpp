/*
 * Decides whether the engine may use OpenGL for video. A recognized override wins outright;
 * otherwise the renderer's name decides, and software renderers lose OpenGL. hasGpuDevice() is a
 * separate check that looks only at device nodes.
 */
#include "engine/VideoOutputChoice.h"

#include <QDir>

namespace quorin {

std::optional<VideoOutput> videoOutputOverride(const QString &value)
{
    const QString choice = value.trimmed().toLower();
    if (choice == QLatin1String("gl"))
        return VideoOutput::EngineDefault;
    if (choice == QLatin1String("x11"))
        return VideoOutput::NoOpenGl;
    return std::nullopt;
}

bool isSoftwareRenderer(const QString &renderer)
{
    const QString name = renderer.trimmed().toLower();
    // No name means no usable OpenGL, so chooseVideoOutput() treats it like a software renderer.
    if (name.isEmpty())
        return true;
    static const char *const softwareNames[] = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "microsoft basic render",
        "gdi generic", "apple software renderer",
    };
    // Matched as a substring because drivers add details to the name, as in "llvmpipe (LLVM ...)".
    for (const char *software : softwareNames) {
        if (name.contains(QLatin1String(software)))
            return true;
    }
    return false;
}

VideoOutput chooseVideoOutput(const QString &overrideValue, const QString &renderer)
{
    if (const std::optional<VideoOutput> chosen = videoOutputOverride(overrideValue))
        return *chosen;
    return isSoftwareRenderer(renderer) ? VideoOutput::NoOpenGl : VideoOutput::EngineDefault;
}

bool hasGpuDevice(const QString &deviceRoot)
{
    const QDir root(deviceRoot);
    // Device nodes are not regular files, so QDir lists them only with the System filter.
    const QDir::Filters nodes = QDir::System | QDir::Files | QDir::NoDotAndDotDot;
    if (!QDir(root.filePath(QStringLiteral("dri"))).entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, nodes).isEmpty())
        return true;
    // The digit keeps control nodes such as nvidiactl from counting as a GPU.
    const QStringList nvidia = root.entryList({QStringLiteral("nvidia[0-9]*")}, nodes);
    return !nvidia.isEmpty();
}

} // namespace quorin
