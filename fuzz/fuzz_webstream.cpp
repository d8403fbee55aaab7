#include "FuzzCheck.h"
#include "platform/web/WebStream.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

using namespace quorin;

namespace {

bool hasControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

// yt-dlp's answer is data from the web: whatever it holds, only http(s) addresses come out, none
// of them with a fragment (the engine's separator of sound streams), and no header with a line break.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString problem;
    const std::optional<WebStream> stream = parseWebStream(bytes, &problem);
    FUZZ_CHECK(stream.has_value() == problem.isEmpty());
    if (stream) {
        FUZZ_CHECK(isWebStreamAddress(stream->video) && !stream->video.contains(u'#'));
        FUZZ_CHECK(stream->audio.isEmpty() || (isWebStreamAddress(stream->audio) && !stream->audio.contains(u'#')));
        FUZZ_CHECK(!hasControl(stream->referrer) && !hasControl(stream->userAgent));
    }

    // Any text is one argument after the options, or, with user information (a password, or a token
    // as the user name), one line on standard input and nowhere in the arguments; and one line on
    // standard error.
    const QString text = QString::fromUtf8(bytes);
    const WebStreamCommand command = webStreamCommand(text, int(size));
    const QStringList &arguments = command.arguments;
    if (command.input.isEmpty()) {
        FUZZ_CHECK(arguments.constLast() == text && arguments.at(arguments.size() - 2) == QLatin1String("--"));
        FUZZ_CHECK(arguments.indexOf(QLatin1String("--")) == arguments.size() - 2);
    } else {
        FUZZ_CHECK(!QUrl(text).userInfo().isEmpty());
        FUZZ_CHECK(arguments.mid(arguments.size() - 2) == QStringList({QStringLiteral("--batch-file"), QStringLiteral("-")}));
        FUZZ_CHECK(!arguments.contains(QLatin1String("--")) && !arguments.contains(text));
        FUZZ_CHECK(command.input.endsWith('\n'));
        for (const char c : command.input.chopped(1))
            FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && c != 0x7f);
    }
    const QString line = oneLineText(text);
    FUZZ_CHECK(!hasControl(line) && line.size() <= 301);
    return 0;
}
