// The choices the engine takes only when it makes a media, with the real engine: text subtitles
// in Windows-1251 shown as the same text in UTF-8 is, and hardware decoding changed where the film
// plays, which goes on from the same place.
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// The near-white pixels of the video's lower half: the subtitle's letters over navy.
QImage subtitleLetters(const QWidget *video)
{
    QScreen *screen = video->screen() ? video->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = video->mapToGlobal(QPoint(0, video->height() / 2));
    const QImage image = screen->grabWindow(0, origin.x(), origin.y(), video->width(), video->height() / 2)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QImage letters(image.size(), QImage::Format_Mono);
    letters.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200)
                letters.setPixel(x, y, 1);
        }
    }
    return letters;
}

int count(const QImage &letters)
{
    int lit = 0;
    for (int y = 0; y < letters.height(); ++y) {
        for (int x = 0; x < letters.width(); ++x)
            lit += letters.pixelIndex(x, y);
    }
    return lit;
}

// The share of the letters' pixels that only one of the two pictures has.
double difference(const QImage &a, const QImage &b)
{
    int either = 0;
    int one = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const int p = a.pixelIndex(x, y);
            const int q = b.pixelIndex(x, y);
            either += p | q;
            one += p ^ q;
        }
    }
    return either ? double(one) / either : 0;
}

// The letters once the same picture shows twice running, a film of `name` playing.
QImage shownLetters(TForm2 &form, const QString &name)
{
    form.filename = fixture(name);
    form.PlayFilename();
    TFmxPasLibVlcPlayer *player = form.FmxPasLibVlcPlayer1;
    if (!QTest::qWaitFor(
            [player, &name] {
                return quorin::test::currentMrl(player->PlayerHandle()).endsWith(name) && player->IsPlay()
                    && player->GetVideoPosInMs() > 1000;
            },
            quorin::test::engineWaitMs))
        return {};
    QImage last;
    for (int i = 0; i < 40; ++i) {
        const QImage now = subtitleLetters(player);
        if (!last.isNull() && now == last)
            return now;
        last = now;
        QTest::qWait(100);
    }
    return last;
}

void choose(TForm2 &form, const QString &entry)
{
    auto *item = form.findChild<QAction *>(entry);
    QVERIFY2(item, qPrintable(entry));
    item->trigger();
    QVERIFY(item->isChecked());
}

} // namespace

class TestCreation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windows1251SubtitlesShownAsTheirText()
    {
        auto form = openWindow();
        QVERIFY(form);
        const QImage reference = shownLetters(*form, QStringLiteral("cyrillic-utf8.mp4"));
        QVERIFY(count(reference) > 200);
        // Left to the engine's guess, the Windows-1251 bytes are read as something else.
        const QImage guessed = shownLetters(*form, QStringLiteral("cyrillic-1251.mp4"));
        QVERIFY(!guessed.isNull());
        const double guessedOff = difference(guessed, reference);

        // Chosen while it plays: the film opens again, with the text decoded right.
        choose(*form, QStringLiteral("EncodingWindows-1251"));
        QTRY_VERIFY_WITH_TIMEOUT(
            form->FmxPasLibVlcPlayer1->IsPlay() && form->FmxPasLibVlcPlayer1->GetVideoPosInMs() > 1000,
            quorin::test::engineWaitMs);
        QImage decoded;
        QTRY_VERIFY_WITH_TIMEOUT(
            (decoded = subtitleLetters(form->FmxPasLibVlcPlayer1), difference(decoded, reference) < 0.05),
            quorin::test::engineWaitMs);
        qInfo("letters that differ from the UTF-8 text's: %.0f %% guessed, %.1f %% as Windows-1251", guessedOff * 100,
            difference(decoded, reference) * 100);
        QVERIFY2(guessedOff > 0.3, qPrintable(QString::number(guessedOff)));
        // The choice holds for the next film too.
        QVERIFY(
            form->FmxPasLibVlcPlayer1->ExtraMediaOptions().contains(QStringLiteral(":subsdec-encoding=Windows-1251")));
    }

    // Playing or paused, the film goes on from where it was, as it was.
    void decodingChangedWhereTheFilmPlays_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("playing") << false;
        QTest::newRow("paused") << true;
    }
    void decodingChangedWhereTheFilmPlays()
    {
        QFETCH(bool, paused);
        auto form = openWindow({fixture(QStringLiteral("film.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        player->SetVideoPosInMs(60000);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() >= 60000, quorin::test::engineWaitMs);
        if (paused) {
            form->MenuItem7Click();
            QTRY_VERIFY_WITH_TIMEOUT(player->IsPause(), quorin::test::engineWaitMs);
        }
        const qint64 before = player->GetVideoPosInMs();
        int openings = 0;
        connect(player, &TFmxPasLibVlcPlayer::mediaPlayerOpening, this, [&openings] { ++openings; });
        choose(*form, QStringLiteral("Decodingnone"));
        QTRY_COMPARE_WITH_TIMEOUT(openings, 1, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(paused ? player->IsPause() : player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(player->GetVideoPosInMs() - before) < 1500,
            qPrintable(QStringLiteral("%1 after %2").arg(player->GetVideoPosInMs()).arg(before)),
            quorin::test::engineWaitMs);
        QVERIFY(quorin::test::currentMrl(player->PlayerHandle()).endsWith(QLatin1String("film.mkv")));
        QCOMPARE(player->ExtraMediaOptions(), QStringList {QStringLiteral(":avcodec-hw=none")});
        // The same choice again opens nothing anew.
        choose(*form, QStringLiteral("Decodingnone"));
        QCOMPARE(openings, 1);
    }
};

QTEST_MAIN(TestCreation)
#include "tst_creation.moc"
