// Sound without a picture: the video area shows the cover art, or the title, artist and album,
// never a black area; a film shows its own picture.
#include "TagBuilder.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "window/controls/AudioView.h"
#include "window/controls/VideoNotice.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>

using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// The share of the video area that the screen shows in the cover's orange (#ffa500).
double orangeShare(const QWidget *video)
{
    QScreen *screen = video->screen() ? video->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = video->mapToGlobal(QPoint(0, 0));
    const QImage image = screen->grabWindow(0, origin.x(), origin.y(), video->width(), video->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    qint64 orange = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            orange += qRed(line[x]) > 220 && qAbs(qGreen(line[x]) - 165) < 30 && qBlue(line[x]) < 60;
    }
    return image.isNull() ? 0.0 : double(orange) / double(image.width() * image.height());
}

} // namespace

class TestAudioView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anEmbeddedCoverFillsTheVideoArea_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("title");
        const QString path = fixture(QStringLiteral("tags-cover.mp3"));
        const QString escaped = QString::fromUtf8(QUrl::toPercentEncoding(path, "/"));
        QTest::newRow("a path") << path << QStringLiteral("tags-cover.mp3");
        // An address's caption is what follows its scheme.
        QTest::newRow("file:///") << "file://" + escaped << "//" + escaped;
        QTest::newRow("file://localhost/") << "file://localhost" + escaped << "//localhost" + escaped;
    }

    // The cover is quorin's own reading, of the file however its address spells it: the engine writes
    // no copy of it anywhere (it kept every cover it met under the user's cache folder).
    void anEmbeddedCoverFillsTheVideoArea()
    {
        QFETCH(QString, source);
        QFETCH(QString, title);
        QTemporaryDir cache;
        const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const auto restore = qScopeGuard([&cacheBefore] { qputenv("XDG_CACHE_HOME", cacheBefore); });
        auto form = openWindow({source});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->AudioView1->isVisible(), quorin::test::engineWaitMs);
        QVERIFY(form->AudioView1->showsCover());
        // A square cover scaled to the area's height: more than half of a 16:10-ish area.
        QTRY_VERIFY_WITH_TIMEOUT(orangeShare(form->FmxPasLibVlcPlayer1) > 0.4, quorin::test::engineWaitMs);
        QCOMPARE(form->windowTitle(), title);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        QCOMPARE(QDir(cache.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The tags and the cover are read off the main thread: while that work is held back, the sound
    // plays, the window goes on and shows no cover yet; the cover shows once the work is let go.
    void theCoverIsReadOffTheMainThread()
    {
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        // The fixtures' folder has been listed: the work held back next is the sound's.
        QTRY_VERIFY(form->NextInFolder->isEnabled() || form->PreviousInFolder->isEnabled());
        quorin::test::HeldBackWork held;
        form->filename = fixture(QStringLiteral("tags-cover.mp3"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(held.reached() == 1 && player->IsPlay(), quorin::test::engineWaitMs);
        QVERIFY(!form->AudioView1->isVisible());
        held.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(form->AudioView1->isVisible(), quorin::test::engineWaitMs);
        QVERIFY(form->AudioView1->showsCover());
        QTRY_VERIFY_WITH_TIMEOUT(orangeShare(player) > 0.4, quorin::test::engineWaitMs);
    }

    void withoutACoverTheTagsShow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("texts");
        QTest::newRow("tagged FLAC") << "tags-plain.flac"
                                     << "Plain Song\nNobody Known\nÜnicode Street";
        QTest::newRow("untagged MP3: its file name") << "tags-none.mp3"
                                                     << "tags-none.mp3";
    }

    void withoutACoverTheTagsShow()
    {
        QFETCH(QString, file);
        QFETCH(QString, texts);
        auto form = openWindow({fixture(file)});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->AudioView1->isVisible(), quorin::test::engineWaitMs);
        QVERIFY(!form->AudioView1->showsCover());
        QCOMPARE(form->AudioView1->texts(), texts);
        // The calm panel, not a black area.
        QTRY_VERIFY_WITH_TIMEOUT(
            quorin::test::screenColours(form->FmxPasLibVlcPlayer1).litFraction > 0.9, quorin::test::engineWaitMs);
        // A click on it still reaches the video area: play or pause.
        form->Action9->Execute();
        QTRY_VERIFY(form->FmxPasLibVlcPlayer1->IsPause());
        QVERIFY(form->AudioView1->isVisible());
    }

    // An MP3 whose tag nests 20,000 chapters one inside the other made TagLib recurse until the
    // stack ran out, in the engine as the file opened and in the window's own reading: opened,
    // handed to the running window or met by the folder's steps, it plays and says that its tags
    // are not read; a tag of three such levels reads as any other.
    void chaptersNestedWithoutEndLeaveTheWindowPlaying()
    {
        QTemporaryDir dir;
        QFile soundFile(fixture(QStringLiteral("tags-none.mp3")));
        QVERIFY(soundFile.open(QIODevice::ReadOnly));
        const QByteArray sound = soundFile.readAll();
        const quorin::test::Id3v2 v4(4);
        const auto write = [&dir](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(QStringLiteral("1 deep.mp3"), v4.tag(v4.nested(20000, v4.title("Deep"))) + sound));
        QVERIFY(write(QStringLiteral("2 three.mp3"), v4.tag(v4.nested(3, v4.title("Inner")) + v4.title("Three")) + sound));
        const QString deep = dir.filePath(QStringLiteral("1 deep.mp3"));
        const QString notRead = QStringLiteral("Tags not read: the file's chapters nest too deep.");

        auto form = openWindow({deep});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(form->Notice1->text(), notRead, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->AudioView1->isVisible(), quorin::test::engineWaitMs);
        QCOMPARE(form->AudioView1->texts(), QStringLiteral("1 deep.mp3"));
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);

        // The folder's next file reads as ever; the step back meets the deep one again.
        QTRY_VERIFY(form->NextInFolder->isEnabled());
        form->NextInFolder->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("2 three.mp3"), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->AudioView1->texts().startsWith(QLatin1String("Three")), quorin::test::engineWaitMs);
        form->Notice1->clear();
        form->PreviousInFolder->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("1 deep.mp3"), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(form->Notice1->text(), notRead, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);

        // Handed to the running window, as a second start hands it.
        form->filename = fixture(QStringLiteral("tags-plain.flac"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(form->AudioView1->isVisible() && form->windowTitle() == QLatin1String("tags-plain.flac"),
            quorin::test::engineWaitMs);
        form->Notice1->clear();
        form->filename = deep;
        form->PlayFilename();
        QTRY_COMPARE_WITH_TIMEOUT(form->Notice1->text(), notRead, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && form->AudioView1->texts() == QLatin1String("1 deep.mp3"),
            quorin::test::engineWaitMs);
    }

    void aFilmAfterSoundShowsItsPicture()
    {
        auto form = openWindow({fixture(QStringLiteral("tags-plain.flac"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->AudioView1->isVisible(), quorin::test::engineWaitMs);
        form->filename = fixture(QStringLiteral("video.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->HasVideo(), quorin::test::engineWaitMs);
        // Once the film's picture shows, nothing of the sound's view is left over it.
        QTRY_VERIFY_WITH_TIMEOUT(
            quorin::test::screenColours(form->FmxPasLibVlcPlayer1).distinctHues >= 4, quorin::test::engineWaitMs);
        QVERIFY(!form->AudioView1->isVisible());
    }
};

QUORIN_TEST_MAIN(TestAudioView)
#include "tst_audioview.moc"
