#include "engine/AlsaErrorLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include <dlfcn.h>

namespace quorin {

namespace {

// ALSA's types, as its library takes them (no header of it is needed to build).
using AlsaErrorHandler = void (*)(const char *file, int line, const char *function, int error, const char *format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);
using AlsaErrorText = const char *(*)(int error);

std::atomic<void (*)(const QByteArray &)> printer {nullptr};
std::atomic<AlsaErrorText> errorText {nullptr};

void alsaError(const char *file, int line, const char *function, int error, const char *format, ...)
{
    const auto print = printer.load();
    if (!print)
        return;
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(message, sizeof message, format ? format : "", arguments);
    va_end(arguments);
    QByteArray text = "ALSA lib " + QByteArray(file ? file : "?") + ':' + QByteArray::number(line) + ":("
        + QByteArray(function ? function : "?") + ") " + QByteArray(message, length < 0 ? 0 : qMin(length, int(sizeof message) - 1));
    const AlsaErrorText describe = errorText.load();
    if (error != 0 && describe)
        text += QByteArray(": ") + describe(error);
    print(text);
}

} // namespace

void routeAlsaErrors(void (*print)(const QByteArray &line))
{
    // Loaded now and kept, so that the engine's sound output finds the same library, handler set.
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    const auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (!setHandler)
        return;
    errorText = reinterpret_cast<AlsaErrorText>(dlsym(alsa, "snd_strerror"));
    printer = print;
    setHandler(&alsaError);
}

} // namespace quorin
