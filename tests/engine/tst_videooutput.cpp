#include "engine/FmxPasLibVlcPlayer.h"
#include "engine/OpenGlRendererProbe.h"
#include "engine/VideoOutputChoice.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdarg>
#include <cstdio>
#include <mutex>

using quorin::VideoOutput;
using quorin::test::fixture;

Q_DECLARE_METATYPE(VideoOutput)

namespace {

// The engine's own account of the video output module it loaded.
struct OutputModuleLog {
    std::mutex mutex;
    QStringList modules;

    static void onMessage(void *self, int, const libvlc_log_t *, const char *format, va_list arguments)
    {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        const QString message = QString::fromUtf8(text);
        static const QString prefix = QStringLiteral("using vout display module ");
        if (!message.startsWith(prefix))
            return;
        auto *log = static_cast<OutputModuleLog *>(self);
        const std::lock_guard lock(log->mutex);
        log->modules << message.mid(prefix.size()).remove(QLatin1Char('"'));
    }

    QStringList taken()
    {
        const std::lock_guard lock(mutex);
        return modules;
    }
};

int displayedPictures(TFmxPasLibVlcPlayer *player)
{
    libvlc_media_t *media = libvlc_media_player_get_media(player->PlayerHandle());
    libvlc_media_stats_t stats = {};
    const bool known = media && libvlc_media_get_stats(media, &stats);
    if (media)
        libvlc_media_release(media);
    return known ? stats.i_displayed_pictures : -1;
}

} // namespace

class TestVideoOutput final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QString>("overrideValue");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<VideoOutput>("expected");

        const QString amd = QStringLiteral("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)");
        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        QTest::newRow("llvmpipe") << QString() << llvmpipe << VideoOutput::NoOpenGl;
        QTest::newRow("softpipe") << QString() << QStringLiteral("softpipe") << VideoOutput::NoOpenGl;
        QTest::newRow("old swrast") << QString() << QStringLiteral("Software Rasterizer") << VideoOutput::NoOpenGl;
        QTest::newRow("SwiftShader") << QString() << QStringLiteral("Google SwiftShader") << VideoOutput::NoOpenGl;
        QTest::newRow("no OpenGL at all") << QString() << QString() << VideoOutput::NoOpenGl;
        QTest::newRow("blank name") << QString() << QStringLiteral("  ") << VideoOutput::NoOpenGl;
        // A hardware driver built with LLVM names it too; only the software rasterizers count.
        QTest::newRow("radeon with LLVM") << QString() << amd << VideoOutput::EngineDefault;
        QTest::newRow("intel") << QString() << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)")
                               << VideoOutput::EngineDefault;
        QTest::newRow("nvidia") << QString() << QStringLiteral("NVIDIA GeForce GTX 1650/PCIe/SSE2")
                                << VideoOutput::EngineDefault;
        QTest::newRow("virgl") << QString() << QStringLiteral("virgl (AMD Radeon)") << VideoOutput::EngineDefault;
        QTest::newRow("gl forced on llvmpipe") << QStringLiteral("gl") << llvmpipe << VideoOutput::EngineDefault;
        QTest::newRow("x11 forced on a GPU") << QStringLiteral("x11") << amd << VideoOutput::NoOpenGl;
        QTest::newRow("case and blanks") << QStringLiteral(" GL ") << QString() << VideoOutput::EngineDefault;
        QTest::newRow("auto on a GPU") << QStringLiteral("auto") << amd << VideoOutput::EngineDefault;
        QTest::newRow("auto on llvmpipe") << QStringLiteral("Auto") << llvmpipe << VideoOutput::NoOpenGl;
        QTest::newRow("unknown value decides by renderer") << QStringLiteral("vulkan") << llvmpipe
                                                           << VideoOutput::NoOpenGl;
    }

    void choice()
    {
        QFETCH(QString, overrideValue);
        QFETCH(QString, renderer);
        QFETCH(VideoOutput, expected);
        QCOMPARE(quorin::chooseVideoOutput(overrideValue, renderer), expected);
    }

    void gpuDevice_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no device at all") << QStringList() << false;
        QTest::newRow("render node") << QStringList{QStringLiteral("dri/renderD128")} << true;
        QTest::newRow("display node only") << QStringList{QStringLiteral("dri/card0")} << true;
        QTest::newRow("NVIDIA's own") << QStringList{QStringLiteral("nvidiactl"), QStringLiteral("nvidia0")} << true;
        // Devices that no GPU driver draws with.
        QTest::newRow("empty dri folder") << QStringList{QStringLiteral("dri/")} << false;
        QTest::newRow("NVIDIA control node alone")
            << QStringList{QStringLiteral("nvidiactl"), QStringLiteral("nvidia-modeset")} << false;
        QTest::newRow("other devices") << QStringList{QStringLiteral("fb0"), QStringLiteral("video0"), QStringLiteral("snd/pcmC0D0p")}
                                       << false;
    }

    void gpuDevice()
    {
        QFETCH(QStringList, nodes);
        QFETCH(bool, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString &node : std::as_const(nodes)) {
            const QString path = root.filePath(node);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            if (!node.endsWith(QLatin1Char('/'))) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(quorin::hasGpuDevice(root.path()), expected);
    }

    void probeNamesTheVirtualScreensSoftwareRenderer()
    {
        // A virtual X server has no GPU: whatever the machine, its OpenGL is drawn on the CPU.
        quorin::OpenGlRendererProbe probe;
        const QString renderer = probe.renderer();
        QVERIFY2(!renderer.isEmpty(), "no OpenGL renderer on the X display");
        QVERIFY2(quorin::isSoftwareRenderer(renderer), qPrintable(renderer));
        QCOMPARE(probe.renderer(), renderer);
    }

    void engineLoadsTheChosenOutput_data()
    {
        QTest::addColumn<QByteArray>("overrideValue");
        QTest::addColumn<QString>("module");
        // The test machine's X server has no GPU behind it.
        QTest::newRow("chosen by the machine") << QByteArray() << QStringLiteral("xcb_x11");
        QTest::newRow("x11 asked for") << QByteArray("x11") << QStringLiteral("xcb_x11");
        QTest::newRow("OpenGL asked for") << QByteArray("gl") << QStringLiteral("gl");
    }

    void engineLoadsTheChosenOutput()
    {
        QFETCH(QByteArray, overrideValue);
        QFETCH(QString, module);
        const QByteArray previous = qgetenv("QUORIN_VOUT");
        qputenv("QUORIN_VOUT", overrideValue);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *player = new TFmxPasLibVlcPlayer(&window);
        qputenv("QUORIN_VOUT", previous);
        layout->addWidget(player);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        OutputModuleLog log;
        connect(player, &TFmxPasLibVlcPlayer::enginePlayerCreated, this,
                [&] { libvlc_log_set(player->Engine().Handle(), &OutputModuleLog::onMessage, &log); });
        player->Play(fixture(QStringLiteral("video.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(!log.taken().isEmpty(), 10000);
        QCOMPARE(log.taken().constFirst(), module);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction > 0.6, quorin::test::engineWaitMs);
        // The engine keeps its statistics, which is how dropped pictures are counted.
        QTRY_VERIFY_WITH_TIMEOUT(displayedPictures(player) > 0, quorin::test::engineWaitMs);
        player->Stop();
        libvlc_log_unset(player->Engine().Handle());
    }
};

QUORIN_TEST_MAIN(TestVideoOutput)
#include "tst_videooutput.moc"
