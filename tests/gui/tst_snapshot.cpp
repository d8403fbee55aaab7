// Edit → Snapshot: the frame on screen saved as a PNG of the video's size in the user's Pictures
// folder, playing or paused, never over an earlier one; a notice over the video says where.
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "window/controls/VideoNotice.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QRegularExpression>
#include <QTemporaryDir>

using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// The path a notice names, or empty.
QString savedPath(const VideoNotice *notice)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^Snapshot saved: (.+)$")).match(notice->text());
    return match.hasMatch() ? match.captured(1) : QString();
}

bool near(QColor colour, QColor expected)
{
    return qAbs(colour.red() - expected.red()) < 50 && qAbs(colour.green() - expected.green()) < 50
        && qAbs(colour.blue() - expected.blue()) < 50;
}

// The share of the video area, the notice aside, that the screen shows in neither `colour` nor the
// black of the bars: text that the engine draws over the video, for one.
double foreignShare(const QWidget *video, const QWidget *notice, QColor colour)
{
    QScreen *screen = video->screen() ? video->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = video->mapToGlobal(QPoint(0, 0));
    const QImage image = screen->grabWindow(0, origin.x(), origin.y(), video->width(), video->height()).toImage();
    const QRect aside = notice->isVisible() ? notice->geometry().adjusted(-4, -4, 4, 4) : QRect();
    qint64 foreign = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            foreign += !aside.contains(x, y) && !near(pixel, colour) && !near(pixel, Qt::black);
        }
    }
    return image.isNull() ? 1.0 : double(foreign) / double(image.width() * image.height());
}

// The number of the picture of numbered.mp4 that `picture` holds, read from its colour.
int pictureNumber(const QImage &picture)
{
    const QColor colour = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return colour.red() / 32 + 8 * (colour.green() / 32) + 64 * (colour.blue() / 32);
}

// The video area as the screen shows it.
QImage screenPicture(const QWidget *video)
{
    QScreen *screen = video->screen() ? video->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = video->mapToGlobal(QPoint(0, 0));
    return screen->grabWindow(0, origin.x(), origin.y(), video->width(), video->height()).toImage();
}

// The number of the picture of a numbered film that the screen shows.
int screenNumber(const QWidget *video)
{
    return pictureNumber(screenPicture(video));
}

// The share of a picture's pixels that are white: subtitle text, over navy.
double whiteShare(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    qint64 white = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            white += qRed(line[x]) > 200 && qGreen(line[x]) > 200 && qBlue(line[x]) > 200;
    }
    const qint64 total = qint64(image.width()) * image.height();
    return total ? double(white) / double(total) : 0;
}

// The time a snapshot's file name gives ("numbered 00-00-01.240.png"), in ms; -1 without one.
qint64 nameTime(const QString &path)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral(" (\\d\\d)-(\\d\\d)-(\\d\\d)\\.(\\d\\d\\d)(?: \\(\\d+\\))?\\.png$"))
              .match(QFileInfo(path).fileName());
    if (!match.hasMatch())
        return -1;
    return ((match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 60 + match.captured(3).toLongLong())
        * 1000 + match.captured(4).toLongLong();
}

} // namespace

class TestSnapshot final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString takeSnapshot(TForm2 &form)
    {
        form.Notice1->clear();
        form.SnapshotItem->trigger();
        if (!QTest::qWaitFor([&form] { return !form.Notice1->text().isEmpty(); }, quorin::test::engineWaitMs))
            return {};
        return savedPath(form.Notice1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The user's Pictures folder is the one under this home.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    void theFrameOnScreenIsSavedPlayingAndPaused()
    {
        auto form = openWindow({fixture(QStringLiteral("chapters.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 200, quorin::test::engineWaitMs);

        // Playing, in the first (red) chapter.
        const QString playing = takeSnapshot(*form);
        QVERIFY2(!playing.isEmpty(), qPrintable(form->Notice1->text()));
        QVERIFY(form->Notice1->isVisible());
        QCOMPARE(QFileInfo(playing).absolutePath(), m_home.filePath(QStringLiteral("Pictures/quorin")));
        QVERIFY(QFileInfo(playing).fileName().startsWith(QStringLiteral("chapters 00-00-0")));
        QImage picture(playing);
        QCOMPARE(picture.size(), QSize(320, 180));
        QVERIFY2(near(picture.pixelColor(160, 90), Qt::red), qPrintable(picture.pixelColor(160, 90).name()));
        QCOMPARE(form->windowTitle(), QStringLiteral("chapters.mkv")); // the caption untouched

        // Paused in the third (blue) one, twice at the same time: two files.
        form->MenuItem7Click();
        QTRY_VERIFY(player->IsPause());
        player->SetVideoPosInMs(7000);
        QTest::qWait(800);
        const QString first = takeSnapshot(*form);
        const QString second = takeSnapshot(*form);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(first != second);
        QVERIFY(QFile::exists(first) && QFile::exists(second));
        QImage paused(first);
        QVERIFY2(near(paused.pixelColor(160, 90), Qt::blue), qPrintable(paused.pixelColor(160, 90).name()));
        QVERIFY(player->IsPause());
        // Our notice is the only text over the video: the engine spells nothing of its own there
        // (it would show the file it wrote for a few seconds). Looked at paused, where the picture
        // stays the one taken however slowly the machine runs.
        for (int look = 0; look < 5; ++look) {
            const double foreign = foreignShare(player, form->Notice1, Qt::blue);
            QVERIFY2(foreign < 0.003, qPrintable(QString::number(foreign)));
            QTest::qWait(100);
        }
    }

    // The snapshot holds the picture on screen at the press, and its name is that picture's time
    // as closely as the engine lets it be known (the engine says nothing of its pictures' times):
    // within one picture (at 25 a second, picture n shows from n × 40 ms on). Paused, the press
    // leaves the picture where it is; sought while paused, the picture the seek shows is saved.
    void theSnapshotIsThePictureOnScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("paused");
        QTest::newRow("MP4, playing") << "numbered.mp4" << false;
        QTest::newRow("MP4, paused") << "numbered.mp4" << true;
        QTest::newRow("Matroska, playing") << "numbered.mkv" << false;
        QTest::newRow("Matroska, paused") << "numbered.mkv" << true;
    }

    void theSnapshotIsThePictureOnScreen()
    {
        QFETCH(QString, name);
        QFETCH(bool, paused);
        auto form = openWindow({fixture(name)});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 1000, quorin::test::engineWaitMs);
        if (paused) {
            form->MenuItem7Click();
            QTRY_VERIFY(player->IsPause());
            // The output may still show a picture that was due when the pause came: the screen is
            // read once it has shown the same picture for a while.
            QTRY_VERIFY([player] {
                const int first = screenNumber(player);
                QTest::qWait(300);
                return first > 0 && screenNumber(player) == first;
            }());
        }
        for (int shot = 0; shot < 3; ++shot) {
            if (paused && shot == 2) {
                // Sought while paused: the picture of the seek shows, and is the one saved.
                player->SetVideoPosInMs(2500);
                QTRY_VERIFY_WITH_TIMEOUT(qAbs(screenNumber(player) - 2500 / 40) <= 1, quorin::test::engineWaitMs);
            }
            const int before = paused ? screenNumber(player) : -1;
            const QString saved = takeSnapshot(*form);
            QVERIFY2(!saved.isEmpty(), qPrintable(form->Notice1->text()));
            const qint64 ms = nameTime(saved);
            QVERIFY2(ms >= 0, qPrintable(saved));
            const int number = pictureNumber(QImage(saved));
            QVERIFY2(qAbs(number - int(ms / 40)) <= 1,
                qPrintable(QStringLiteral("%1 holds picture %2").arg(saved).arg(number)));
            if (paused) {
                QCOMPARE(number, before);
                QCOMPARE(screenNumber(player), before);
            }
        }
    }

    // Presses in quick succession give a file each, none in place of another.
    void everyPressGivesAFile()
    {
        auto form = openWindow({fixture(QStringLiteral("numbered.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 500, quorin::test::engineWaitMs);
        const QDir folder(m_home.filePath(QStringLiteral("Pictures/quorin")));
        const QStringList before = folder.entryList({QStringLiteral("numbered *.png")}, QDir::Files);
        form->Notice1->clear();
        for (int press = 0; press < 5; ++press) {
            form->SnapshotItem->trigger();
            QTest::qWait(60);
        }
        const auto made = [&] {
            QStringList files = folder.entryList({QStringLiteral("numbered *.png")}, QDir::Files);
            for (const QString &earlier : before)
                files.removeOne(earlier);
            return files;
        };
        QTRY_COMPARE_WITH_TIMEOUT(made().size(), 5, quorin::test::engineWaitMs);
        QTRY_VERIFY(form->Notice1->text().startsWith(QStringLiteral("Snapshot saved: ")));
        for (const QString &file : made())
            QVERIFY2(!QImage(folder.filePath(file)).isNull(), qPrintable(file));
        // Nothing half-made is left beside them.
        QCOMPARE(folder.entryList({QStringLiteral(".*.png")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // The subtitle on screen is in the snapshot, as the person saw it.
    void theSubtitleOnScreenIsInTheSnapshot()
    {
        auto form = openWindow({fixture(QStringLiteral("subtitled.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(whiteShare(screenPicture(player)) > 0.001, quorin::test::engineWaitMs);
        form->MenuItem7Click();
        QTRY_VERIFY(player->IsPause());
        const QString saved = takeSnapshot(*form);
        QVERIFY2(!saved.isEmpty(), qPrintable(form->Notice1->text()));
        const double white = whiteShare(QImage(saved));
        QVERIFY2(white > 0.001, qPrintable(QString::number(white)));
    }

    // A film that has ended still shows its last picture: a snapshot holds that one, named after
    // its time.
    void theLastPictureAtTheEnd()
    {
        auto form = openWindow({fixture(QStringLiteral("numbered.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->GetState() == plvPlayer_Ended, 4 * quorin::test::engineWaitMs);
        const QString saved = takeSnapshot(*form);
        QVERIFY2(!saved.isEmpty(), qPrintable(form->Notice1->text()));
        QCOMPARE(pictureNumber(QImage(saved)), 99);
        QCOMPARE(int(nameTime(saved) / 40), 99);
    }

    // The picture is what the screen shows: wide pixels made wide, a turned video turned.
    void shapeAndOrientationAreApplied_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide pixels") << "anamorphic.mp4" << QSize(427, 240);
        QTest::newRow("a quarter turn") << "turned.mp4" << QSize(240, 320);
    }

    void shapeAndOrientationAreApplied()
    {
        QFETCH(QString, clip);
        QFETCH(QSize, size);
        auto form = openWindow({fixture(clip)});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay() && form->FmxPasLibVlcPlayer1->GetVideoPosInMs() > 200,
            quorin::test::engineWaitMs);
        const QString saved = takeSnapshot(*form);
        QVERIFY2(!saved.isEmpty(), qPrintable(form->Notice1->text()));
        QCOMPARE(QImage(saved).size(), size);
    }

    void noVideoNoSnapshot()
    {
        auto form = openWindow({fixture(QStringLiteral("audio.m4a"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        const int before = int(QDir(m_home.filePath(QStringLiteral("Pictures/quorin"))).entryList(QDir::Files).size());
        QCOMPARE(takeSnapshot(*form), QString());
        QVERIFY(form->Notice1->text().contains(QStringLiteral("no video")));
        QCOMPARE(int(QDir(m_home.filePath(QStringLiteral("Pictures/quorin"))).entryList(QDir::Files).size()), before);
    }
};

QUORIN_TEST_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
