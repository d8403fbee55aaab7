// How long the window's main thread goes without turning its event loop while the user does one
// thing: a precise 5 ms timer ticks on it, and the longest gap between two ticks is the figure (a
// gap past one frame is a window that stutters; past a few hundred ms, one that looks frozen).
// Prints one line:
//   gap CASE MS
//   bench_main_thread start CLIP
//   bench_main_thread failed-closed CLIP      an http address on a closed port, then the clip
//   bench_main_thread failed-silent CLIP      an http address on a server that never answers, then the clip
//   bench_main_thread strip-switch CLIP OTHER a switch to another file while the strip is made
//   bench_main_thread thumbnail CLIP          Thumbnail chosen while the clip plays, to ten pictures
//   bench_main_thread next FILE               Next in FILE's folder (thousands of files)
//   bench_main_thread edit-menu FILE          the Edit menu opened and closed in that folder
//   bench_main_thread popup-menu FILE         the video's menu opened and closed there
//   bench_main_thread sound CLIP FILE         a sound file with a large cover opened, to its cover shown
//   bench_main_thread close-strip CLIP        the window closed while the strip is made
//   bench_main_thread close CLIP              the window closed while the clip plays
#include "engine/VideoPlatform.h"
#include "platform/system/StartTimeline.h"
#include "window/TForm2.h"
#include "window/controls/AudioView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Ticks on the main thread and keeps the longest gap between two turns of its event loop.
class GapMeter final
{
public:
    GapMeter()
    {
        m_timer.setInterval(5);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_sinceTick.nsecsElapsed();
            // With QUORIN_START_TIMELINE, the stalls past a frame line up with the start's steps.
            if (gap > 16'000'000 && quorin::startup::enabled())
                std::fprintf(stderr, "stall %.1f ms ending at %.1f ms\n", double(gap) / 1e6, quorin::startup::msSinceMain());
            m_longest = qMax(m_longest, gap);
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    double longestMs() const { return double(qMax(m_longest, m_sinceTick.nsecsElapsed())) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

int stripPictures(const QListWidget *list)
{
    int pictures = 0;
    for (int i = 0; i < list->count(); ++i)
        pictures += list->item(i)->icon().isNull() ? 0 : 1;
    return pictures;
}

bool playsFor(TForm2 &form, qint64 ms)
{
    TFmxPasLibVlcPlayer *player = form.FmxPasLibVlcPlayer1;
    return waitFor([&] { return player->IsPlay() && player->GetVideoPosInMs() > ms; }, 30000);
}

void open(TForm2 &form, const QString &source)
{
    form.filename = source;
    form.PlayFilename();
}

int fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    quorin::startup::markMain();
    quorin::prepareVideoPlatform();
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (argc < 3)
        return fail("usage: bench_main_thread CASE FILE [OTHER]");
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QString other = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    GapMeter meter;

    if (what == QLatin1String("start")) {
        // From the window on screen: building it and its first paint are the start's own time
        // (nothing is shown yet to stand still), measured by the start rows.
        auto form = std::make_unique<TForm2>(QStringList {QStringLiteral("quorin"), file});
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return fail("the window was not shown");
        quorin::startup::mark("window exposed");
        meter.start();
        if (!playsFor(*form, 1000))
            return fail("the clip does not play");
        std::printf("gap %s %.1f\n", argv[1], meter.longestMs());
        return 0;
    }

    auto form = std::make_unique<TForm2>(QStringList {QStringLiteral("quorin"), file});
    form->show();
    if (!playsFor(*form, 1000))
        return fail("the file does not play");
    meter.start();
    if (what == QLatin1String("failed-closed") || what == QLatin1String("failed-silent")) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        const quint16 port = server.serverPort();
        if (what == QLatin1String("failed-closed"))
            server.close();
        open(*form, QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(port));
        QTest::qWait(1500);
        open(*form, file);
        if (!playsFor(*form, 500))
            return fail("the clip does not play again");
    } else if (what == QLatin1String("strip-switch")) {
        form->Action3->Execute();
        QTest::qWait(300);
        open(*form, other);
        if (!playsFor(*form, 500))
            return fail("the other file does not play");
    } else if (what == QLatin1String("thumbnail")) {
        form->Action3->Execute();
        if (!waitFor([&] { return stripPictures(form->ListView1) == 10; }, 60000))
            return fail("the strip did not get ten pictures");
    } else if (what == QLatin1String("next")) {
        if (!waitFor([&] { return form->NextInFolder->isEnabled(); }, 30000))
            return fail("the folder has no next file");
        meter.start();
        const QString before = form->filename;
        form->NextInFolder->trigger();
        if (form->filename == before || !playsFor(*form, 500))
            return fail("Next did not play the next file");
    } else if (what == QLatin1String("edit-menu") || what == QLatin1String("popup-menu")) {
        if (!waitFor([&] { return form->NextInFolder->isEnabled(); }, 30000))
            return fail("the folder has no next file");
        meter.start();
        QMenu *menu = what == QLatin1String("edit-menu") ? form->MenuItem4 : form->PopupMenu1;
        menu->popup(form->mapToGlobal(QPoint(100, 100)));
        if (!waitFor([&] { return menu->isVisible(); }, 5000))
            return fail("the menu did not open");
        QTest::qWait(300);
        menu->close();
        QTest::qWait(100);
    } else if (what == QLatin1String("sound")) {
        open(*form, other);
        if (!waitFor([&] { return form->AudioView1->isVisible() && form->AudioView1->showsCover(); }, 30000))
            return fail("the cover was not shown");
        QTest::qWait(200);
    } else if (what == QLatin1String("close-strip") || what == QLatin1String("close")) {
        if (what == QLatin1String("close-strip")) {
            form->Action3->Execute();
            QTest::qWait(300);
        }
        QElapsedTimer closing;
        closing.start();
        form.reset();
        const double closeMs = double(closing.nsecsElapsed()) / 1e6;
        QTest::qWait(50);
        std::printf("gap %s %.1f\n", argv[1], qMax(closeMs, meter.longestMs()));
        return 0;
    } else {
        return fail("unknown case");
    }
    std::printf("gap %s %.1f\n", argv[1], meter.longestMs());
    return 0;
}
