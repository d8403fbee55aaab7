// The Video menu with the real engine: where it sits, the picture's shape, crop and zoom as the
// screen shows them, and the adjustments changing the picture while it plays.
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "XWindowProbe.h"
#include "window/video/PictureAdjustDialog.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>

using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// Where the picture shows in the video area, read from the screen.
QRect shownPicture(const QWidget *video)
{
    quorin::test::XWindowProbe probe;
    return probe.litRect(QRect(video->mapToGlobal(QPoint(0, 0)), video->size()));
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// Within two pixels each way: the engine rounds the picture's place.
bool near(const QSize &shown, const QSize &expected)
{
    return qAbs(shown.width() - expected.width()) <= 2 && qAbs(shown.height() - expected.height()) <= 2;
}

// The size a picture of `ratio` (width over height) takes when fitted into `area`.
QSize fitted(double ratio, const QSize &area)
{
    if (area.width() / ratio <= area.height())
        return {area.width(), qRound(area.width() / ratio)};
    return {qRound(area.height() * ratio), area.height()};
}

void choose(TForm2 &form, const QString &entry)
{
    auto *item = form.VideoMenu->findChild<QAction *>(entry);
    QVERIFY2(item, qPrintable(entry));
    item->trigger();
    QVERIFY(item->isChecked());
}

} // namespace

class TestVideo final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuComesBeforeAudioInBothMenus()
    {
        auto form = openWindow();
        QVERIFY(form);
        const QList<QAction *> bar = form->menuBar()->actions();
        const qsizetype audio = bar.indexOf(form->AudioMenu->menuAction());
        QVERIFY(audio > 0);
        QCOMPARE(bar.at(audio - 1)->menu(), form->VideoMenu);
        const QList<QAction *> popup = form->PopupMenu1->actions();
        QCOMPARE(popup.indexOf(form->VideoMenu->menuAction()) + 1, popup.indexOf(form->AudioMenu->menuAction()));
        // Each group starts at the stream's own picture.
        for (const char *name : {"AspectRatioDefault", "CropNone", "ZoomFit", "DeinterlaceAuto"}) {
            const auto *entry = form->VideoMenu->findChild<QAction *>(QString::fromLatin1(name));
            QVERIFY2(entry && entry->isChecked(), name);
        }
        // The engine takes no "automatic" deinterlacing back once another was chosen.
        choose(*form, QStringLiteral("Deinterlaceblend"));
        QVERIFY(!form->VideoMenu->findChild<QAction *>(QStringLiteral("DeinterlaceAuto"))->isEnabled());
    }

    // A 16:9 film (320 x 180) in the video area: each choice gives the picture another shape or
    // size on screen, at once, while it plays; the group's first entry gives the film's own back.
    // One window plays through all of them.
    void pictureShapeOnScreen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<double>("ratio"); // the shown picture's width over height, fitted
        QTest::addColumn<QSize>("size"); // or a fixed size, where the zoom sets one
        const QString aspect = QStringLiteral("AspectRatioDefault");
        const QString crop = QStringLiteral("CropNone");
        const QString fit = QStringLiteral("ZoomFit");
        QTest::newRow("aspect 4:3") << QStringLiteral("AspectRatio4:3") << aspect << 4.0 / 3 << QSize();
        QTest::newRow("aspect 1:1") << QStringLiteral("AspectRatio1:1") << aspect << 1.0 << QSize();
        QTest::newRow("aspect 2.35:1") << QStringLiteral("AspectRatio2.35:1") << aspect << 2.35 << QSize();
        QTest::newRow("aspect 16:10") << QStringLiteral("AspectRatio16:10") << aspect << 1.6 << QSize();
        QTest::newRow("crop 4:3") << QStringLiteral("Crop4:3") << crop << 4.0 / 3 << QSize();
        QTest::newRow("crop 1:1") << QStringLiteral("Crop1:1") << crop << 1.0 << QSize();
        QTest::newRow("crop 2.35:1") << QStringLiteral("Crop2.35:1") << crop << 2.35 << QSize();
        QTest::newRow("zoom 1:1") << QStringLiteral("Zoom1") << fit << 0.0 << QSize(320, 180);
        QTest::newRow("zoom half") << QStringLiteral("Zoom0.5") << fit << 0.0 << QSize(160, 90);
        QTest::newRow("zoom double") << QStringLiteral("Zoom2") << fit << 0.0 << QSize(640, 360);
    }
    void pictureShapeOnScreen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, undo);
        QFETCH(double, ratio);
        QFETCH(QSize, size);
        if (!m_film) {
            m_film = openWindow({fixture(QStringLiteral("film.mkv"))});
            QVERIFY(m_film);
        }
        TFmxPasLibVlcPlayer *player = m_film->FmxPasLibVlcPlayer1;
        const QSize area = player->size();
        QTRY_VERIFY_WITH_TIMEOUT(near(shownPicture(player).size(), fitted(16.0 / 9, area)), quorin::test::engineWaitMs);
        choose(*m_film, entry);
        const QSize expected = size.isValid() ? size : fitted(ratio, area);
        QTRY_VERIFY2_WITH_TIMEOUT(near(shownPicture(player).size(), expected),
            qPrintable(describe(shownPicture(player))
                + QStringLiteral(", expected %1 x %2").arg(expected.width()).arg(expected.height())),
            quorin::test::engineWaitMs);
        // Centred in the video area.
        const QRect shown = shownPicture(player);
        QVERIFY2(qAbs(shown.center().x() - area.width() / 2) <= 2 && qAbs(shown.center().y() - area.height() / 2) <= 2,
            qPrintable(describe(shown)));
        QVERIFY(player->IsPlay());
        choose(*m_film, undo);
        QTRY_VERIFY_WITH_TIMEOUT(near(shownPicture(player).size(), fitted(16.0 / 9, area)), quorin::test::engineWaitMs);
    }
    void closeTheFilm() { m_film.reset(); }

    // A choice made before anything plays holds for the first film and for the next one, and
    // Default gives the stream's own shape back.
    void aChoiceLastsOverEveryFilm()
    {
        auto form = openWindow();
        QVERIFY(form);
        choose(*form, QStringLiteral("AspectRatio4:3"));
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        const QSize area = player->size();
        form->filename = fixture(QStringLiteral("tenths.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(
            player->IsPlay() && near(shownPicture(player).size(), fitted(4.0 / 3, area)), quorin::test::engineWaitMs);
        form->filename = fixture(QStringLiteral("numbered.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(
            quorin::test::currentMrl(player->PlayerHandle()).endsWith(QLatin1String("numbered.mp4")),
            quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        QTRY_VERIFY2_WITH_TIMEOUT(near(shownPicture(player).size(), fitted(4.0 / 3, area)),
            qPrintable(describe(shownPicture(player))), quorin::test::engineWaitMs);
        choose(*form, QStringLiteral("AspectRatioDefault"));
        QTRY_VERIFY2_WITH_TIMEOUT(near(shownPicture(player).size(), fitted(16.0 / 9, area)),
            qPrintable(describe(shownPicture(player))), quorin::test::engineWaitMs);
    }

    // The dialog stays beside the window; no brightness makes the picture black while it plays,
    // and Reset brings the picture back.
    void adjustmentsChangeThePictureWhilePlaying()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction > 0.6, quorin::test::engineWaitMs);
        form->VideoMenu->findChild<QAction *>(QStringLiteral("PictureAdjustItem"))->trigger();
        PictureAdjustDialog *dialog = form->PictureAdjustDialog1;
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(!dialog->isModal());
        // Beside the window, as a user would put it to watch the picture.
        dialog->move(form->frameGeometry().right() + 8, form->y());
        // Without saturation the colours go grey; without brightness too, black.
        dialog->slider(QStringLiteral("Saturation"))->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).distinctHues == 0
                && quorin::test::screenColours(player).litFraction > 0.6,
            quorin::test::engineWaitMs);
        dialog->slider(QStringLiteral("Brightness"))->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction < 0.05, quorin::test::engineWaitMs);
        QVERIFY(player->IsPlay());
        dialog->findChild<QPushButton *>(QStringLiteral("ResetAdjustments"))->click();
        QCOMPARE(dialog->slider(QStringLiteral("Brightness"))->value(), 100);
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(player).litFraction > 0.6
                && quorin::test::screenColours(player).distinctHues > 0,
            quorin::test::engineWaitMs);
    }

private:
    std::unique_ptr<TForm2> m_film;
};

QTEST_MAIN(TestVideo)
#include "tst_video.moc"
