#pragma once

#include "engine/VideoPlatform.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <vlc/vlc.h>

#include <memory>

class QColor;
class QWidget;

namespace quorin::test {

// How long a test waits for the engine to reach a state it must reach (playing, a position, a picture
// on screen). Under the sanitizers on a loaded machine, the first open of a process has taken 8.5 s;
// a wait ends as soon as the state is reached, so a generous limit costs a passing test nothing.
constexpr int engineWaitMs = 20000;

QString fixture(const QString &name);
// Whether this process holds `path` open (Linux: /proc/self/fd).
bool processHolds(const QString &path);
// The descriptor of this process's connection to the X server (-1 without one), and how many
// descriptors of the process lead to that same socket.
int xConnectionDescriptor();
int descriptorsOfSameObject(int fd);
// The bytes of a fixture, for serving it over loopback.
QByteArray readFixture(const QString &name);

// Small file helpers the tests share: the whole of a file (empty when it cannot be read), a file
// written whole (false when it could not be), and a local path as the engine's file:// address.
QByteArray readAll(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
QString fileMrl(const QString &path);
// A colour near black: what the video area shows without a picture, or a letterbox's band.
bool isDark(const QColor &colour, int below = 24);

// What the screen really shows over a widget's area (the engine draws in its own windows, so the
// widget's own grab() would miss it).
struct ScreenColours {
    double litFraction = 0; // share of pixels that are not near-black
    int distinctHues = 0;   // coarse hue buckets (of 12) that hold at least 1 % of the pixels
};
ScreenColours screenColours(const QWidget *widget);

// Which form of an address's secret `text` holds, or empty: the password as written or
// percent-encoded, or a piece of the base64 of "user:password" or of the password, wherever it
// starts in what was encoded (each of the three offsets).
QString secretFormIn(const QByteArray &text, const QByteArray &user, const QByteArray &password);

// The address of the media the engine player holds now, or empty.
QString currentMrl(libvlc_media_player_t *player);

// Each test process gets a runtime folder of its own (XDG_RUNTIME_DIR, mode 0700, removed at its
// end): windows of different test programs run at once must never share a private folder, where
// the one that starts clears away the snapshot places it takes for abandoned.
class PrivateRuntimeFolder final
{
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    Q_DISABLE_COPY_MOVE(PrivateRuntimeFolder)

private:
    QByteArray m_before;
    bool m_hadOne = false;
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace quorin::test

// A test main that prepares the platform for embedded video first, as the program's main does.
#define QUORIN_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        const quorin::test::PrivateRuntimeFolder runtimeFolder;                                                        \
        quorin::prepareVideoPlatform();                                                                                \
        QApplication app(argc, argv);                                                                                  \
        TestObject testObject;                                                                                         \
        return QTest::qExec(&testObject, argc, argv);                                                                  \
    }
