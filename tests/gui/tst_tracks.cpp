// The Audio and Subtitles menus with the real engine: what they list, what choosing does, and a
// subtitle file beside the film or chosen by hand.
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "window/controls/VideoNotice.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>

using quorin::test::drop;
using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// The entries of a menu that stand for tracks (checkable), by text, and the checked one's text.
QStringList trackEntries(const QMenu *menu)
{
    // Separators and plain commands are not checkable and drop out. "Off" is checkable and stays,
    // so a film with one subtitle track gives two entries in the Subtitles menu.
    QStringList texts;
    for (const QAction *entry : menu->actions()) {
        if (entry->isCheckable())
            texts << entry->text();
    }
    return texts;
}

// Gives the first checked entry, or an empty string when nothing is checked, so a comparison with
// a track's text fails cleanly instead of needing a null test.
QString checkedEntry(const QMenu *menu)
{
    for (const QAction *entry : menu->actions()) {
        if (entry->isChecked())
            return entry->text();
    }
    return {};
}

// Matches part of the text, because the engine may put more than the language into a track's name.
// The result is null without a match, so the tests wait until the menu is filled before they
// trigger what it returns.
QAction *entryContaining(const QMenu *menu, const QString &text)
{
    for (QAction *entry : menu->actions()) {
        if (entry->text().contains(text))
            return entry;
    }
    return nullptr;
}

// The share of the video area's lower half that the screen shows near white: the subtitle's
// letters over a navy picture.
double subtitleWhite(const QWidget *video)
{
    // The pixels come from the screen and not from the widget, so a subtitle counts only if it is
    // really visible there. A window covering the video would be measured instead.
    QScreen *screen = video->screen() ? video->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = video->mapToGlobal(QPoint(0, video->height() / 2));
    // Window 0 is the whole screen, hence the global origin. RGB32 gives each pixel one 32-bit
    // value, which the cast to QRgb below relies on.
    const QImage image = screen->grabWindow(0, origin.x(), origin.y(), video->width(), video->height() / 2)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // A pixel counts when red, green and blue are all above 200: white letters pass, while navy
    // fails on red and green. The comparison adds 1 or 0.
    qint64 white = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            white += qRed(line[x]) > 200 && qGreen(line[x]) > 200 && qBlue(line[x]) > 200;
    }
    // Widened before multiplying so that the product cannot overflow an int. An empty grab gives 0
    // instead of a division by zero, so 0 alone does not prove that a picture without subtitles
    // was seen.
    const qint64 total = qint64(image.width()) * image.height();
    return total ? double(white) / double(total) : 0;
}

// The navy picture is on screen: no subtitle unless one is drawn over it.
bool showsNavy(const QWidget *video)
{
    // Used together with a white share of 0, which a failed grab would give as well: this half
    // proves that the picture is there.
    return quorin::test::screenColours(video).litFraction > 0.6;
}

} // namespace

class TestTracks final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menusComeAfterEveryOtherEntry()
    {
        auto form = openWindow();
        QVERIFY(form);
        const QList<QAction *> bar = form->menuBar()->actions();
        QCOMPARE(bar.size(), 8);
        QCOMPARE(bar.at(4)->menu(), form->VideoMenu);
        QCOMPARE(bar.at(5)->menu(), form->AudioMenu);
        QCOMPARE(bar.at(6)->menu(), form->SubtitlesMenu);
        QCOMPARE(bar.at(7)->menu(), form->ChaptersMenu);
        const QList<QAction *> popup = form->PopupMenu1->actions();
        QCOMPARE(popup.at(popup.size() - 6), form->SnapshotItem);
        QVERIFY(popup.at(popup.size() - 5)->isSeparator());
        QCOMPARE(popup.at(popup.size() - 4)->menu(), form->VideoMenu);
        QCOMPARE(popup.at(popup.size() - 3)->menu(), form->AudioMenu);
        QCOMPARE(popup.at(popup.size() - 2)->menu(), form->SubtitlesMenu);
        QCOMPARE(popup.at(popup.size() - 1)->menu(), form->ChaptersMenu);
        // No media, no chapters.
        QVERIFY(!form->ChaptersMenu->isEnabled());
        // Nothing open: no track, subtitles off, and no film to add a subtitle file to.
        QCOMPARE(trackEntries(form->AudioMenu), QStringList());
        QCOMPARE(trackEntries(form->SubtitlesMenu), QStringList {QStringLiteral("Off")});
        QCOMPARE(checkedEntry(form->SubtitlesMenu), QStringLiteral("Off"));
    }

    // Subtitles or sound out of step: each is put later or earlier by 0.1 s, or back to none, with
    // the delay shown in its menu; a new source starts with none.
    void subtitlesAndSoundAreDelayed()
    {
        auto form = openWindow({fixture(QStringLiteral("tracks.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 2, quorin::test::engineWaitMs);
        const auto entry = [&form](const char *name) {
            return form->findChild<QAction *>(QString::fromLatin1(name));
        };
        QVERIFY(entry("SubtitleDelay") && entry("AudioDelay"));
        QCOMPARE(entry("SubtitleDelay")->text(), QStringLiteral("Delay: 0.0 s"));
        entryContaining(form->SubtitlesMenu, QStringLiteral("German"))->trigger();
        for (int i = 0; i < 5; ++i)
            entry("SubtitleLater")->trigger();
        QCOMPARE(entry("SubtitleDelay")->text(), QStringLiteral("Delay: +0.5 s"));
        QCOMPARE(player->GetSubtitleDelay(), 500);
        for (int i = 0; i < 3; ++i)
            entry("AudioEarlier")->trigger();
        QCOMPARE(entry("AudioDelay")->text(), QStringLiteral("Delay: -0.3 s"));
        QCOMPARE(player->GetAudioDelay(), -300);
        entry("SubtitleNoDelay")->trigger();
        QCOMPARE(entry("SubtitleDelay")->text(), QStringLiteral("Delay: 0.0 s"));
        QCOMPARE(player->GetSubtitleDelay(), 0);
        QCOMPARE(player->GetAudioDelay(), -300);

        // The same film opened anew: both back to none.
        form->filename = fixture(QStringLiteral("tracks.mkv"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(entry("AudioDelay") && entry("AudioDelay")->text() == QStringLiteral("Delay: 0.0 s"),
            quorin::test::engineWaitMs);
        QCOMPARE(player->GetAudioDelay(), 0);
    }

    void listsTheTracksOfAFilmAndChoosesAmongThem()
    {
        auto form = openWindow({fixture(QStringLiteral("tracks.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        // Two audio tracks make two entries, as the Audio menu has no "Off"; in the Subtitles menu
        // "Off" and the German track make two.
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->AudioMenu).size(), 2, quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 2, quorin::test::engineWaitMs);
        const QStringList audio = trackEntries(form->AudioMenu);
        QVERIFY2(audio.at(0).contains(QStringLiteral("English")), qPrintable(audio.join(u", ")));
        QVERIFY2(audio.at(1).contains(QStringLiteral("French")), qPrintable(audio.join(u", ")));
        QTRY_COMPARE(checkedEntry(form->AudioMenu), audio.at(0));
        const QStringList subtitles = trackEntries(form->SubtitlesMenu);
        QCOMPARE(subtitles.at(0), QStringLiteral("Off"));
        QVERIFY2(subtitles.at(1).contains(QStringLiteral("German")), qPrintable(subtitles.join(u", ")));

        // The second audio track: the engine plays it and the menu checks it.
        const QList<quorin::EngineTrack> tracks = player->AudioTracks();
        // The menu lists tracks in the engine's order, so the second entry stands for
        // tracks.at(1). The engine is asked for the track's id, which need not equal its position.
        QCOMPARE(tracks.size(), 2);
        entryContaining(form->AudioMenu, QStringLiteral("French"))->trigger();
        QTRY_COMPARE(libvlc_audio_get_track(player->PlayerHandle()), tracks.at(1).id);
        QTRY_COMPARE(checkedEntry(form->AudioMenu), audio.at(1));

        // The German subtitles on screen, then off.
        entryContaining(form->SubtitlesMenu, QStringLiteral("German"))->trigger();
        QTRY_VERIFY(libvlc_video_get_spu(player->PlayerHandle()) != quorin::noTrack);
        // The threshold is small because letters cover little: in a lower half of 640 by 180
        // pixels, 0.002 is about 230 white pixels.
        QTRY_VERIFY_WITH_TIMEOUT(subtitleWhite(player) > 0.002, quorin::test::engineWaitMs);
        QTRY_COMPARE(checkedEntry(form->SubtitlesMenu), subtitles.at(1));
        entryContaining(form->SubtitlesMenu, QStringLiteral("Off"))->trigger();
        QTRY_COMPARE(libvlc_video_get_spu(player->PlayerHandle()), quorin::noTrack);
        QTRY_COMPARE(checkedEntry(form->SubtitlesMenu), QStringLiteral("Off"));
        QTRY_VERIFY_WITH_TIMEOUT(showsNavy(player) && subtitleWhite(player) == 0, quorin::test::engineWaitMs);
        QVERIFY(player->IsPlay());
    }

    void aSubtitleFileBesideTheFilmIsShownAndListed()
    {
        auto form = openWindow({fixture(QStringLiteral("subtitled.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 2, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(subtitleWhite(player) > 0.002, quorin::test::engineWaitMs);
        QTRY_COMPARE(checkedEntry(form->SubtitlesMenu), trackEntries(form->SubtitlesMenu).at(1));
        // Listed by its file name, not as the engine's "Track 1".
        QCOMPARE(trackEntries(form->SubtitlesMenu).at(1), QStringLiteral("subtitled.srt"));
        entryContaining(form->SubtitlesMenu, QStringLiteral("Off"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(showsNavy(player) && subtitleWhite(player) == 0, quorin::test::engineWaitMs);
    }

    // The subtitle track that an MP4 marks as shown (its second, French, here) is on screen from the
    // start and checked in the menu; the user can still turn it off.
    void theSubtitleTrackTheFilmMarksIsShown()
    {
        auto form = openWindow({fixture(QStringLiteral("marked-subtitles.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 3, quorin::test::engineWaitMs);
        const QList<quorin::EngineTrack> tracks = player->SubtitleTracks();
        QCOMPARE(tracks.size(), 2);
        QVERIFY2(tracks.at(1).name.contains(QStringLiteral("French")), qPrintable(tracks.at(1).name));
        QTRY_COMPARE_WITH_TIMEOUT(libvlc_video_get_spu(player->PlayerHandle()), tracks.at(1).id, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(subtitleWhite(player) > 0.002, quorin::test::engineWaitMs);
        QTRY_VERIFY(checkedEntry(form->SubtitlesMenu).contains(QStringLiteral("French")));

        entryContaining(form->SubtitlesMenu, QStringLiteral("Off"))->trigger();
        QTRY_COMPARE(libvlc_video_get_spu(player->PlayerHandle()), quorin::noTrack);
        QTRY_VERIFY_WITH_TIMEOUT(showsNavy(player) && subtitleWhite(player) == 0, quorin::test::engineWaitMs);
        QCOMPARE(checkedEntry(form->SubtitlesMenu), QStringLiteral("Off"));
    }

    void aSubtitleFileChosenByHandIsShownAndListed()
    {
        auto form = openWindow({fixture(QStringLiteral("tracks.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 2, quorin::test::engineWaitMs);
        // The subtitles put later first: the delay is the film's, whichever subtitle shows.
        const auto delayEntry = [&form](const QString &name) { return form->findChild<QAction *>(name); };
        for (int i = 0; i < 3; ++i)
            delayEntry(QStringLiteral("SubtitleLater"))->trigger();
        QCOMPARE(player->GetSubtitleDelay(), 300);

        // Answers the dialog as a user would, once it shows.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &answer, [&form] {
            QFileDialog *dialog = form->SubtitleDialog;
            if (!dialog || !dialog->isVisible())
                return;
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            name->setText(fixture(QStringLiteral("subtitles.srt")));
            static_cast<QDialog *>(dialog)->accept();
        });
        answer.start(100);
        // Offered once the film plays (the menu is made anew meanwhile: the entry is looked up anew).
        const auto subtitleFile = [&form] { return form->findChild<QAction *>(QStringLiteral("SubtitleFile")); };
        QTRY_VERIFY(subtitleFile()->isEnabled());
        subtitleFile()->trigger();
        answer.stop();

        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 3, quorin::test::engineWaitMs);
        const QList<quorin::EngineTrack> tracks = player->SubtitleTracks();
        QCOMPARE(tracks.size(), 2);
        QTRY_COMPARE(libvlc_video_get_spu(player->PlayerHandle()), tracks.at(1).id);
        QTRY_VERIFY_WITH_TIMEOUT(subtitleWhite(player) > 0.002, quorin::test::engineWaitMs);
        QCOMPARE(delayEntry(QStringLiteral("SubtitleDelay"))->text(), QStringLiteral("Delay: +0.3 s"));
        QCOMPARE(player->GetSubtitleDelay(), 300);
    }

    // The subtitles' delay is the film's: a subtitle file opened after it was set shows that much
    // later too. Its one line is due at 4 s; put 2 s later, it shows from 6 s.
    void aSubtitleFileOpenedLaterKeepsTheDelay()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString subtitle = dir.filePath(QStringLiteral("late.srt"));
        {
            QFile file(subtitle);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1\n00:00:04,000 --> 00:00:05,500\nWWWWWWWW\n\n");
        }
        auto form = openWindow({fixture(QStringLiteral("tracks.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 2, quorin::test::engineWaitMs);
        // Watched with the film's own subtitles, put later, then a file of better ones opened.
        entryContaining(form->SubtitlesMenu, QStringLiteral("German"))->trigger();
        QTRY_VERIFY(libvlc_video_get_spu(player->PlayerHandle()) != quorin::noTrack);
        form->MenuItem7Click();
        QTRY_VERIFY(player->IsPause());
        player->SetVideoPosInMs(1000);
        for (int i = 0; i < 20; ++i)
            form->findChild<QAction *>(QStringLiteral("SubtitleLater"))->trigger();
        QCOMPARE(player->GetSubtitleDelay(), 2000);

        QVERIFY(form->addSubtitleFile(subtitle));
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 3, quorin::test::engineWaitMs);
        QTRY_COMPARE(checkedEntry(form->SubtitlesMenu), QStringLiteral("late.srt"));
        QCOMPARE(form->findChild<QAction *>(QStringLiteral("SubtitleDelay"))->text(), QStringLiteral("Delay: +2.0 s"));
        QCOMPARE(player->GetSubtitleDelay(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(subtitleWhite(player) == 0, quorin::test::engineWaitMs);
        form->MenuItem6Click();
        QTRY_VERIFY_WITH_TIMEOUT(subtitleWhite(player) > 0.002, quorin::test::engineWaitMs);
        const qint64 shownAt = player->GetVideoPosInMs();
        QVERIFY2(shownAt >= 5600, qPrintable(QStringLiteral("the line showed at %1 ms").arg(shownAt)));
    }

    // A subtitle file dragged from a file manager onto the film joins it: the film goes on, the
    // subtitle shows, selected, and the menu names it by its file name.
    void aDroppedSubtitleJoinsTheFilm_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("withAnotherFile");
        QTest::newRow("playing") << false << false;
        QTest::newRow("paused") << true << false;
        QTest::newRow("playing, dropped with a file that is no subtitle") << false << true;
    }

    void aDroppedSubtitleJoinsTheFilm()
    {
        QFETCH(bool, paused);
        QFETCH(bool, withAnotherFile);
        const QString film = fixture(QStringLiteral("tracks.mkv"));
        auto form = openWindow({film});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 2, quorin::test::engineWaitMs);
        if (paused) {
            form->MenuItem7Click();
            QTRY_VERIFY(player->IsPause());
        }
        // Kept to show later that the same media is still open, so the drop did not start a new
        // one.
        const QString mrl = quorin::test::currentMrl(player->PlayerHandle());

        // As a file manager offers it: text/uri-list; a film beside it would replace this one.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls{QUrl::fromLocalFile(fixture(QStringLiteral("subtitles.srt")))};
        // The film goes first in the list and the subtitle second.
        if (withAnotherFile)
            urls.prepend(QUrl::fromLocalFile(fixture(QStringLiteral("video.mp4"))));
        data->setUrls(urls);
        if (withAnotherFile) {
            // A film and a subtitle together: the film plays, then gets the subtitle.
            drop(*form, data.get());
            // The engine reports its media as a percent-encoded address, so the expected one is
            // encoded in full too.
            QTRY_COMPARE_WITH_TIMEOUT(quorin::test::currentMrl(player->PlayerHandle()),
                QUrl::fromLocalFile(fixture(QStringLiteral("video.mp4"))).toString(QUrl::FullyEncoded),
                quorin::test::engineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
            // The subtitle can join only after the new film has replaced the old one, so this
            // waits for its name to be checked.
            QTRY_COMPARE_WITH_TIMEOUT(checkedEntry(form->SubtitlesMenu), QStringLiteral("subtitles.srt"),
                quorin::test::engineWaitMs);
            // The checks below expect the first film's address and title, which this case has
            // replaced.
            return;
        }
        drop(*form, data.get());
        QTRY_COMPARE_WITH_TIMEOUT(trackEntries(form->SubtitlesMenu).size(), 3, quorin::test::engineWaitMs);
        QTRY_COMPARE(checkedEntry(form->SubtitlesMenu), QStringLiteral("subtitles.srt"));
        QCOMPARE(quorin::test::currentMrl(player->PlayerHandle()), mrl);
        QCOMPARE(form->windowTitle(), QStringLiteral("tracks.mkv"));
        if (paused) {
            // Joining a subtitle must not resume a paused film. It is resumed by hand here because
            // the last checks need it playing.
            QVERIFY(player->IsPause());
            form->MenuItem6Click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(subtitleWhite(player) > 0.002, quorin::test::engineWaitMs);
    }

    // A subtitle script that would cost the renderer without bound is not shown, beside the film
    // (the engine would load it by itself) or dropped: the film plays without it, and the window
    // says why.
    void aCostlySubtitleIsNotShown_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<QString>("notice");
        QByteArray atOnce;
        for (int i = 0; i < 1001; ++i)
            atOnce += "Dialogue: 0,0:00:00.00,0:09:59.00,Default,,0,0,0,,line " + QByteArray::number(i) + "\n";
        const QByteArray huge = "Dialogue: 0,0:00:00.00,0:09:59.00,Default,,0,0,0,,{\\fs3000}W\n";
        QTest::newRow("beside, 1001 lines at once") << false << atOnce
                                                    << "Subtitles not shown: film.ass: it shows more than 1000 lines at once.";
        QTest::newRow("beside, a font of 3000") << false << huge
            << "Subtitles not shown: film.ass: it asks for \\fs3000, more than the renderer may be given.";
        QTest::newRow("dropped, 1001 lines at once") << true << atOnce
                                                     << "Subtitles not shown: it shows more than 1000 lines at once.";
    }

    void aCostlySubtitleIsNotShown()
    {
        QFETCH(bool, dropped);
        QFETCH(QByteArray, events);
        QFETCH(QString, notice);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString film = dir.filePath(QStringLiteral("film.mp4"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), film));
        QFile script(dir.filePath(dropped ? QStringLiteral("other.ass") : QStringLiteral("film.ass")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("[Script Info]\nScriptType: v4.00+\nPlayResY: 720\n\n[Events]\n"
                     "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n" + events);
        script.close();

        auto form = openWindow({film});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        if (dropped) {
            auto data = std::make_unique<QMimeData>();
            data->setUrls({QUrl::fromLocalFile(script.fileName())});
            drop(*form, data.get());
        }
        QTRY_COMPARE_WITH_TIMEOUT(form->Notice1->text(), notice, quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > 500, quorin::test::engineWaitMs);
        QVERIFY(player->IsPlay());
        QCOMPARE(player->SubtitleTracks().size(), 0);
        QCOMPARE(trackEntries(form->SubtitlesMenu).size(), 1);
    }

    void aLoneSubtitleDroppedWithNothingOpenChangesNothing()
    {
        auto form = openWindow();
        QVERIFY(form);
        QVERIFY(!form->findChild<QAction *>(QStringLiteral("SubtitleFile"))->isEnabled());
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(fixture(QStringLiteral("subtitles.srt")))});
        drop(*form, data.get());
        // A drop that is ignored gives no signal to wait for, so a fixed pause leaves time for a
        // wrong reaction to show.
        QTest::qWait(300);
        QCOMPARE(form->filename, QString());
        QCOMPARE(form->windowTitle(), QStringLiteral("no title"));
        QVERIFY(!form->FmxPasLibVlcPlayer1->IsPlay());
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
QUORIN_TEST_MAIN(TestTracks)
#include "tst_tracks.moc"
