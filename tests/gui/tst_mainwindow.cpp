/*
 * Drives the main window as a person would, through arguments, menu items, drops, dialogs and
 * typed keys, and checks both what the window takes as its source and what the engine was handed.
 * A case opens its own window, sets a source going, then compares form->filename with playingMrl,
 * since the two can rightly differ. The engine reports from its own threads, so its results are
 * awaited with the QTRY_ macros up to engineWaitMs, while what the window must settle within the
 * call itself is compared at once. Swapping one kind of check for the other would change what a
 * case proves.
 */
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "XWindowProbe.h"
#include "LoopbackHttpServer.h"
#include "window/controls/OpenAddressDialog.h"
#include "window/controls/TComboTrackBar.h"
#include "window/TForm2.h"
#include "window/controls/TSwitch.h"

#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <utility>
#include <stdexcept>

using quorin::test::currentMrl;
using quorin::test::fixture;
using quorin::test::drop;
using quorin::test::openWindow;
using quorin::test::fileMrl;
using quorin::test::writeFile;

namespace {

// Asks the engine's own player rather than the window, so a test sees what was really opened. With
// a playlist, for example, form.filename stays the list while this gives the entry being played.
QString playingMrl(const TForm2 &form)
{
    return currentMrl(form.FmxPasLibVlcPlayer1->PlayerHandle());
}


// One menu as its entries read: text, "-" for a separator, "[x]"/"[ ]" in front of a check mark.
QStringList entries(const QMenu *menu)
{
    // The brackets let one string pin three things: "[ ] Mute" means the text, that the entry can
    // be checked, and that it is unchecked now. An entry that merely runs a command gets no
    // brackets, and a submenu shows as its title alone.
    QStringList result;
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator())
            result << QStringLiteral("-");
        else if (item->isCheckable())
            result << (item->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + item->text();
        else
            result << item->text();
    }
    return result;
}


// Answers the open dialog as a user would, once it is on screen.
void answerOpenDialog(TForm2 &form, std::function<void()> answer)
{
    // Keeps answering until the dialog has closed: it may still be reading the folder at first.
    auto *poll = new QTimer(&form);
    // To be set up before the command that opens the dialog, because that command returns only
    // once the dialog has closed; the timer ticks in the dialog's own event loop. The answer can
    // run on several ticks, so it must bear repeating or guard itself. `answered` keeps the timer
    // alive through the ticks before the dialog first shows. The form owns the timer, so it goes
    // with the form if no dialog appears.
    QObject::connect(poll, &QTimer::timeout, poll, [&form, poll, answer, answered = false]() mutable {
        if (form.OpenDialog1 && form.OpenDialog1->isVisible()) {
            answer();
            answered = true;
        } else if (answered) {
            // Deleting the timer directly would destroy this very lambda, with its captures, while
            // it is still running.
            poll->deleteLater();
        }
    });
    poll->start(100);
}

} // namespace

// Qt Test runs each private slot as a case. A slot ending in _data fills the table for the slot of
// the same name, which then runs once a row and reads the columns with QFETCH by their exact
// names. QVERIFY returns from the function on failure, so QVERIFY(form) guards every later use of
// the pointer.
class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startWithoutArgumentShowsAnIdleWindow()
    {
        auto form = openWindow();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("no title"));
        QCOMPARE(form->centralWidget()->size(), QSize(984, 678));
        QCOMPARE(form->FmxPasLibVlcPlayer1->size(), QSize(984, 576));
        QVERIFY(form->Panel1->isVisible());
        QVERIFY(!form->ListView1->isVisible());
        QVERIFY(form->MenuItem5->isChecked() && form->MenuItem17->isChecked());
        QVERIFY(!form->MenuItem8->isChecked() && !form->MenuItem18->isChecked());
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("x1"));
        QCOMPARE(form->ComboTrackBar1->Value(), 100.0);
        QCOMPARE(form->Label1->text(), QStringLiteral("- -  :  - -"));
        QCOMPARE(form->Label2->text(), QStringLiteral("- -  :  - -"));
        // Leaves time for anything wrongly set going to show itself. Without the wait, the state
        // and the picture would be looked at before an unwanted opening could have changed them.
        QTest::qWait(300);
        QCOMPARE(form->FmxPasLibVlcPlayer1->GetState(), plvPlayer_NothingSpecial);
        QVERIFY(quorin::test::screenColours(form->FmxPasLibVlcPlayer1).litFraction < 0.02);
    }

    void startWithArgumentsPlaysTheFirst()
    {
        const QString video = fixture(QStringLiteral("video.mp4"));
        auto form = openWindow({video, fixture(QStringLiteral("audio.m4a"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(playingMrl(*form), fileMrl(video));
        QCOMPARE(form->filename, video);
        // The picture is awaited apart from IsPlay, as the player may say it plays before a frame
        // is on screen. More than 60 % of the area must be lit, against under 2 % for the idle
        // window above.
        QTRY_VERIFY_WITH_TIMEOUT(quorin::test::screenColours(form->FmxPasLibVlcPlayer1).litFraction > 0.6, quorin::test::engineWaitMs);
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("video.mp4"));
    }

    void menusAndButtonsShowTheirActions()
    {
        auto form = openWindow();
        QVERIFY(form);
        QStringList titles;
        // The lists below are compared whole, so an entry added, dropped, renamed, moved or left
        // with another check mark fails the case.
        for (const QAction *menu : form->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, QStringList({"File", "Edit", "Window", "Panel", "Video", "Audio", "Subtitles", "Chapters"}));
        QCOMPARE(entries(form->MenuItem1), QStringList({"Open", "Open address…", "-", "End"}));
        QCOMPARE(entries(form->MenuItem4),
            QStringList({"Start", "Pause", "Reset", "Next in folder", "Previous in folder", "-", "back", "forward", "-",
                "[ ] Repeat", "[ ] Mute", "-", "Snapshot"}));
        QCOMPARE(entries(form->MenuItem11), QStringList({"[ ] Top", "FullScreen"}));
        QCOMPARE(entries(form->MenuItem24), QStringList({"[x] Show", "[ ] Thumbnail"}));
        // The pop-up menu repeats entries of the menus above, so their check marks must agree at
        // the start: "[x] Show" here as in MenuItem24.
        QCOMPARE(entries(form->PopupMenu1),
            QStringList(
                {"FullScreen", "[ ] Top", "-", "[x] Show", "[ ] Thumbnail", "-", "[ ] Repeat", "[ ] Mute", "-", "Next in folder",
                    "Previous in folder", "Snapshot", "-", "Video", "Audio", "Subtitles", "Chapters"}));
        QCOMPARE(form->SpeedButton3->text(), QStringLiteral("back"));
        QCOMPARE(form->SpeedButton4->text(), QStringLiteral("forward"));
        QCOMPARE(form->SpeedButton2->text(), QStringLiteral("main"));
        QCOMPARE(form->Switch1->toolTip(), QStringLiteral("Repeat"));
        QStringList speeds;
        for (int i = 0; i < form->ComboBox1->count(); ++i)
            speeds << form->ComboBox1->itemText(i);
        QCOMPARE(speeds, QStringList({"x0.5", "x1", "x1.5", "x2", "x4"}));
        QCOMPARE(form->Action1->Category(), QStringLiteral("file"));
        QCOMPARE(form->Action7->Category(), QStringLiteral("window"));
    }

    void playFilenameRoutesTheName_data()
    {
        // Each row gives a name and what must come of it. An empty shortcutTarget means no file is
        // written, so such a row tests the routing of a name and not whether it can be played.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortcutTarget"); // written into `name` as a shortcut when set
        QTest::addColumn<QString>("expectedFilename");
        QTest::addColumn<QString>("expectedMrl"); // empty: nothing handed to the engine; "./": a path here
        QTest::addColumn<bool>("resolving"); // went through PlayYoutube

        const QString video = fixture(QStringLiteral("video.mp4"));
        const QString videoUrl = fileMrl(video);
        QTest::newRow("shortcut .url") << "link.url" << videoUrl << videoUrl << videoUrl << false;
        QTest::newRow("shortcut .URL") << "LINK.URL" << videoUrl << videoUrl << videoUrl << false;
        QTest::newRow("shortcut to https") << "web.Url"
                                           << "https://127.0.0.1:9/v.mp4"
                                           << "https://127.0.0.1:9/v.mp4"
                                           << "https://127.0.0.1:9/v.mp4" << true;
        // Someone else's shortcut must not keep the engine reading a device, nor become the
        // window's source (the window had none).
        QTest::newRow("shortcut to a device") << "dev.url"
                                              << "/dev/zero"
                                              << QString() << QString() << false;
        QTest::newRow("shortcut to a device's address") << "dev2.url"
                                                        << "file:///dev/zero"
                                                        << QString() << QString() << false;
        // The ending decides, not the mere presence of ".url": this name goes to the engine as an
        // ordinary file.
        QTest::newRow(".url inside the name") << "clip.url.mp4" << QString() << "clip.url.mp4"
                                              << "./clip.url.mp4" << false;
        // An address with that ending is expected to leave the window without a source and the
        // engine without a media, and not to go through resolving.
        QTest::newRow("address ending in .url")
            << "http://127.0.0.1:9/a.url" << QString() << QString() << QString() << false;
        QTest::newRow("http in capitals") << "HTTP://127.0.0.1:9/x.mp4" << QString() << "HTTP://127.0.0.1:9/x.mp4"
                                          << "HTTP://127.0.0.1:9/x.mp4" << true;
        // The first four letters alone are enough to send a name through resolving, even without a
        // scheme. The engine must still be given the local path, made absolute from the current
        // folder.
        QTest::newRow("file name beginning with http") << "httpclip.mp4" << QString() << "httpclip.mp4"
                                                       << "./httpclip.mp4" << true;
        QTest::newRow("file address") << videoUrl << QString() << videoUrl << videoUrl << false;
        QTest::newRow("empty") << QString() << QString() << QString() << QString() << false;
    }

    void playFilenameRoutesTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortcutTarget);
        QFETCH(QString, expectedFilename);
        QFETCH(QString, expectedMrl);
        QFETCH(bool, resolving);

        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path())); // relative names resolve in here
        // Rows with a target get a real shortcut file in the folder made current above. `dir` is
        // declared before the window, so the folder outlives it.
        if (!shortcutTarget.isEmpty())
            QVERIFY(writeFile(dir.filePath(name), "[InternetShortcut]\r\nURL=" + shortcutTarget.toUtf8() + "\r\n"));

        auto form = openWindow();
        QVERIFY(form);
        // PlayFilename takes its source from this field and may rewrite it: a shortcut's name is
        // replaced by its target, and a refused target leaves it empty. So the name goes in first,
        // and the same field is read back straight after the call.
        form->filename = name;
        form->PlayFilename();
        QCOMPARE(form->filename, expectedFilename);
        QCOMPARE(form->FmxPasLibVlcPlayer1->IsResolving(), resolving);
        // The temporary folder is not known when the rows are built, so they mark a local path
        // with "./". For "./clip.url.mp4", mid(2) gives "clip.url.mp4", which becomes an absolute
        // path in `dir` and then a file address.
        if (expectedMrl.startsWith(QStringLiteral("./")))
            expectedMrl = fileMrl(QDir(dir.path()).absoluteFilePath(expectedMrl.mid(2)));
        // A null handle is the proof that nothing was opened: in these rows the player has not
        // even been made.
        if (expectedMrl.isEmpty())
            QCOMPARE(form->FmxPasLibVlcPlayer1->PlayerHandle(), nullptr);
        else
            QCOMPARE(playingMrl(*form), expectedMrl);
    }

    void dropOfThreeFilesPlaysTheFirst()
    {
        auto form = openWindow();
        QVERIFY(form);
        // The test keeps ownership, and drop() gets a bare pointer, so the data has to live until
        // that call returns. The opening that comes later must work from what the window took out
        // of it.
        auto data = std::make_unique<QMimeData>();
        const QString video = fixture(QStringLiteral("video.mp4"));
        data->setUrls({QUrl::fromLocalFile(video), QUrl::fromLocalFile(fixture(QStringLiteral("audio.m4a"))),
            QUrl::fromLocalFile(fixture(QStringLiteral("empty.mp4")))});
        drop(*form, data.get());
        QCOMPARE(form->filename, video);
        QCOMPARE(form->FmxPasLibVlcPlayer1->PlayerHandle(), nullptr); // opened only after the drop returned
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(playingMrl(*form), fileMrl(video));
    }

    // File → Open address…: the address copied in a browser is already there; one Enter plays it.
    // Text on the clipboard that is no address leaves the line empty; Cancel changes nothing.
    void openAddressTakesTheCopiedLink()
    {
        // Declared before the window, so that it is still there to answer while the window and its
        // engine are being taken down.
        quorin::test::LoopbackHttpServer server;
        QFile video(fixture(QStringLiteral("video.mp4")));
        QVERIFY(video.open(QIODevice::ReadOnly));
        server.serve(QStringLiteral("/clip.mp4"), video.readAll(), "video/mp4");
        auto form = openWindow();
        QVERIFY(form);

        QGuiApplication::clipboard()->setText(QStringLiteral("just some words"));
        form->OpenAddressItem->trigger();
        // The dialog does not hold up the trigger, so the test goes on and waits for it to show.
        // The pointer is tested first because the dialog may not have been made yet.
        QTRY_VERIFY(form->OpenAddressDialog1 && form->OpenAddressDialog1->isVisible());
        QCOMPARE(form->OpenAddressDialog1->editor()->text(), QString());
        QTest::keyClick(form->OpenAddressDialog1->editor(), Qt::Key_Escape);
        QTRY_VERIFY(!form->OpenAddressDialog1->isVisible());
        QCOMPARE(form->filename, QString());

        const QString address = server.url(QStringLiteral("/clip.mp4"));
        // The line break stands for what copying often brings along. It must be gone from the
        // editor, and so from the source and from what the engine opens.
        QGuiApplication::clipboard()->setText(address + QLatin1Char('\n'));
        form->OpenAddressItem->trigger();
        QTRY_VERIFY(form->OpenAddressDialog1->isVisible());
        QCOMPARE(form->OpenAddressDialog1->editor()->text(), address);
        QTest::keyClick(form->OpenAddressDialog1->editor(), Qt::Key_Return);
        QTRY_VERIFY(!form->OpenAddressDialog1->isVisible());
        QCOMPARE(form->filename, address);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QCOMPARE(playingMrl(*form), address);
    }

    void openAddressPrefillsOnlyALink_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shown");
        const QString link = QStringLiteral("https://example.org/watch?v=abc");
        // With its 17 leading characters this link is 1917 long, within the limit of 2048, and
        // must be taken whole. The row further down with 2100 letters comes to 2117 and is
        // refused.
        const QString longLink = QStringLiteral("http://127.0.0.1/") + QString(1900, u'a');
        QTest::newRow("https link") << link << link;
        QTest::newRow("http link with blanks around") << "  \t" + longLink + "\r\n" << longLink;
        QTest::newRow("HTTPS in capitals") << QStringLiteral("HTTPS://EXAMPLE.ORG/") << QStringLiteral("HTTPS://EXAMPLE.ORG/");
        // The 300 blanks would push the second part out of the visible line, whichever of the two
        // comes first. Blanks are stripped at the ends only, so ones inside make the whole text
        // unfit.
        QTest::newRow("udp, blanks, then a link") << "udp://@:1234/" + QString(300, u' ') + link << QString();
        QTest::newRow("link, blanks, then more") << link + QString(300, u' ') + "udp://@:1234/" << QString();
        QTest::newRow("rtsp") << QStringLiteral("rtsp://127.0.0.1/stream") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("a path") << QStringLiteral("/home/someone/film.mp4") << QString();
        QTest::newRow("two lines") << link + "\n" + link << QString();
        // Characters that show nothing themselves but hide, break or reorder the text around them.
        // After U+202E, for instance, "gro.elpmaxe" is drawn from right to left and reads as
        // "example.org", so the link shown would not be the link opened.
        for (const char16_t mark : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067',
                 u'\u2068', u'\u2069', u'\u200E', u'\u200F', u'\u200B', u'\uFEFF', u'\u2028'}) {
            QTest::addRow("U+%04X inside", unsigned(mark))
                << QStringLiteral("https://example.org/") + QChar(mark) + QStringLiteral("gro.elpmaxe") << QString();
        }
        // Invisible, yet not a blank to be trimmed away: the text must be refused and not cleaned
        // into a link.
        QTest::newRow("U+202E before") << QChar(u'\u202E') + link << QString();
        QTest::newRow("an escape inside") << link + "\x1b[2Jx" << QString();
        QTest::newRow("longer than 2048") << QStringLiteral("http://127.0.0.1/") + QString(2100, u'a') << QString();
        QTest::newRow("no host") << QStringLiteral("http:///path") << QString();
    }

    // The clipboard is someone else's: the line fills itself only with an http(s) link it shows
    // as it is, from its beginning; anything else is left for the person to paste visibly.
    void openAddressPrefillsOnlyALink()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, shown);
        auto form = openWindow();
        QVERIFY(form);
        QGuiApplication::clipboard()->setText(clipboard);
        // The clipboard outlives a row, so the dialog may open only once this row's text is there.
        // Otherwise it could be filled from the row before.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
        form->OpenAddressItem->trigger();
        QTRY_VERIFY(form->OpenAddressDialog1 && form->OpenAddressDialog1->isVisible());
        const QLineEdit *editor = form->OpenAddressDialog1->editor();
        QCOMPARE(editor->text(), shown);
        // The whole link is selected with the cursor at its start: a long one shows its beginning,
        // where the host stands, and typing or pasting replaces it. In the refused rows the same
        // checks hold for an empty line.
        QCOMPARE(editor->cursorPosition(), 0);
        QCOMPARE(editor->selectedText(), shown);
        form->OpenAddressDialog1->reject();
        QCOMPARE(form->filename, QString());
    }

    void droppedFilesAreTheStepsOfNextAndPrevious_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("file:///") << QString();
        QTest::newRow("file://localhost/") << QStringLiteral("localhost");
    }

    // Files dropped together are the steps of Next and Previous, in the order dropped, in place of
    // the folder's, until a source is opened another way; a file manager may name them with the
    // host "localhost".
    void droppedFilesAreTheStepsOfNextAndPrevious()
    {
        QFETCH(QString, host);
        // An empty host leaves the usual three slashes, while "localhost" goes between the second
        // and the third. Both must lead to the same local file.
        const auto dropped = [&host](const QString &path) {
            QUrl url = QUrl::fromLocalFile(path);
            url.setHost(host);
            return url;
        };
        // The two dropped files lie in different folders, and "beside" lies next to the first. A
        // step that followed the folder would go to "beside" or nowhere, so reaching "second"
        // proves that the dropped list is used.
        QTemporaryDir one;
        QTemporaryDir other;
        const QString first = one.filePath(QStringLiteral("first.mp4"));
        const QString second = other.filePath(QStringLiteral("second.mp4"));
        const QString beside = one.filePath(QStringLiteral("beside.mp4"));
        for (const QString &path : {first, second, beside})
            QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), path));
        auto form = openWindow();
        QVERIFY(form);
        auto data = std::make_unique<QMimeData>();
        data->setUrls({dropped(first), dropped(second)});
        drop(*form, data.get());
        QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(first), quorin::test::engineWaitMs);
        QTRY_VERIFY(form->NextInFolder->isEnabled());
        QVERIFY(!form->PreviousInFolder->isEnabled());

        form->NextInFolder->trigger();
        // The source changes within the trigger, but the engine follows later, hence a plain
        // comparison here and a wait on the next line.
        QCOMPARE(form->filename, second);
        QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(second), quorin::test::engineWaitMs);
        QTRY_VERIFY(form->PreviousInFolder->isEnabled());
        QVERIFY(!form->NextInFolder->isEnabled());
        form->PreviousInFolder->trigger();
        QCOMPARE(form->filename, first);
        QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(first), quorin::test::engineWaitMs);
        // The window has heard the step's opening: back at the first of the two.
        QTRY_VERIFY(!form->PreviousInFolder->isEnabled() && form->NextInFolder->isEnabled());

        // Opened another way: the folder's files are the steps again ("beside" comes before "first").
        form->filename = first;
        // Called directly, not through a drop or a step, so the dropped list has to be forgotten
        // although the file is one of its own.
        form->PlayFilename();
        // In its folder "first" is the last of two, so Previous is on and Next is off. In the
        // dropped list it was just the other way round, so this state cannot be a leftover.
        QTRY_VERIFY_WITH_TIMEOUT(form->PreviousInFolder->isEnabled() && !form->NextInFolder->isEnabled(),
            quorin::test::engineWaitMs);
        form->PreviousInFolder->trigger();
        QCOMPARE(form->filename, beside);
    }

    // A folder given as the source plays its first film, and the steps go through its own films
    // (not its subtitles, not its subfolders, not the folder it is in).
    void aFolderGivenAsTheSourceWalksItsFiles()
    {
        QTemporaryDir parent;
        QVERIFY(QDir(parent.path()).mkpath(QStringLiteral("Show/Extras")));
        const QDir show(parent.filePath(QStringLiteral("Show")));
        // The second episode is copied before the first, so the order in which the files were made
        // cannot pass for the right one. One film lands in a subfolder and "../Before.mp4" in the
        // parent, where a walk that strayed would find them.
        for (const char *name : {"Show S01E2.mp4", "Show S01E1.mp4", "Extras/Making of.mp4", "../Before.mp4"})
            QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), show.filePath(QString::fromUtf8(name))));
        for (const char *name : {"Show S01E1.ass", "Show S01E2.srt"})
            writeFile(show.filePath(QString::fromUtf8(name)), "[Script Info]\n");
        auto form = openWindow({show.path()});
        QVERIFY(form);
        const QString first = show.filePath(QStringLiteral("Show S01E1.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(first), quorin::test::engineWaitMs);
        QCOMPARE(form->filename, first);
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("Show S01E1.mp4"));
        QTRY_VERIFY(form->NextInFolder->isEnabled());
        // Were "Before.mp4" counted, there would be a step back from the first episode. In the
        // same way, Next being off at the second episode shows that the subtitles and the
        // subfolder are left out.
        QVERIFY(!form->PreviousInFolder->isEnabled());
        form->NextInFolder->trigger();
        QCOMPARE(form->filename, show.filePath(QStringLiteral("Show S01E2.mp4")));
        QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(form->filename), quorin::test::engineWaitMs);
        QTRY_VERIFY(form->PreviousInFolder->isEnabled());
        QVERIFY(!form->NextInFolder->isEnabled());
    }

    // A playlist of this machine plays its first entry, and the steps go through its entries, in
    // its order, each under the rules for a playlist's entries (those that may not be played are
    // left out); the playlist stays the window's source.
    void aPlaylistsStepsAreItsEntries()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString one = elsewhere.filePath(QStringLiteral("one.mp4"));
        const QString two = dir.filePath(QStringLiteral("two.mp4"));
        const QString three = elsewhere.filePath(QStringLiteral("three.mp4"));
        for (const QString &path : {one, two, three, dir.filePath(QStringLiteral("beside.mp4"))})
            QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), path));
        const QString list = dir.filePath(QStringLiteral("list.m3u"));
        // An absolute path, a device, a name relative to the list's folder, and another absolute
        // path. The device may not be played, so the step after "one" is "two". encodeName writes
        // a path in the bytes the file system uses for it.
        writeFile(list, "#EXTM3U\n" + QFile::encodeName(one) + "\nfile:///dev/zero\ntwo.mp4\n" + QFile::encodeName(three) + "\n");
        auto form = openWindow({list});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(one), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY(form->NextInFolder->isEnabled());
        QVERIFY(!form->PreviousInFolder->isEnabled());

        // Waiting for playback before the next trigger makes each step start from a settled entry.
        // The source must stay the list throughout: replaced by an entry, it would turn the steps
        // into those of that entry's folder.
        for (const QString &next : {two, three}) {
            form->NextInFolder->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(next), quorin::test::engineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(p->IsPlay(), quorin::test::engineWaitMs);
            QCOMPARE(form->filename, list);
        }
        // "beside.mp4" lies in the list's folder but is not an entry, so there is nothing after
        // "three".
        QTRY_VERIFY(!form->NextInFolder->isEnabled());
        QVERIFY(form->PreviousInFolder->isEnabled());
        form->PreviousInFolder->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(playingMrl(*form), fileMrl(two), quorin::test::engineWaitMs);
        QTRY_VERIFY(form->NextInFolder->isEnabled() && form->PreviousInFolder->isEnabled());
    }

    void theFolderIsListedOffTheMainThread_data()
    {
        QTest::addColumn<QString>("scheme"); // what comes before the file's path: nothing for the path
        QTest::newRow("a path") << QString();
        QTest::newRow("file:///") << QStringLiteral("file://");
        QTest::newRow("file://localhost/") << QStringLiteral("file://localhost");
        QTest::newRow("FILE://LOCALHOST/") << QStringLiteral("FILE://LOCALHOST");
    }

    // The folder is listed off the main thread: while that work is held back, the file plays and
    // Next waits for the listing; once the listing is in, Next goes to the next file. A file://
    // address is the file it names, however it spells this machine.
    void theFolderIsListedOffTheMainThread()
    {
        QFETCH(QString, scheme);
        QTemporaryDir folder;
        for (const char *name : {"a.mp4", "b.mp4"})
            QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), folder.filePath(QString::fromUtf8(name))));
        const QString first = folder.filePath(QStringLiteral("a.mp4"));
        const QString source = scheme.isEmpty() ? first : scheme + QString::fromUtf8(QUrl::toPercentEncoding(first, "/"));
        // Must be in place before the window is made, since opening the source is what starts the
        // work to be held.
        quorin::test::HeldBackWork held;
        auto form = openWindow({source});
        QVERIFY(form);
        // Two pieces of work held: the folder's listing, and the read of the film's subtitle tracks.
        QTRY_VERIFY_WITH_TIMEOUT(held.reached() == 2 && form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        // The film already plays here while its folder is unknown, so playback does not wait for
        // the listing and Next stays off until it is in.
        QVERIFY(!form->NextInFolder->isEnabled());
        held.letGo();
        QTRY_VERIFY(form->NextInFolder->isEnabled());
        form->NextInFolder->trigger();
        QCOMPARE(form->filename, folder.filePath(QStringLiteral("b.mp4")));
        QTRY_COMPARE(playingMrl(*form), fileMrl(folder.filePath(QStringLiteral("b.mp4"))));
    }

    void dropOfEmptyTextKeepsPlaying_data()
    {
        QTest::addColumn<bool>("withText");
        QTest::newRow("empty text") << true;
        QTest::newRow("neither files nor text") << false;
    }

    void dropOfEmptyTextKeepsPlaying()
    {
        QFETCH(bool, withText);
        const QString video = fixture(QStringLiteral("video.mp4"));
        auto form = openWindow({video});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        auto data = std::make_unique<QMimeData>();
        // One row offers text that is empty, the other a format that is neither text nor files.
        // Neither names anything to play.
        if (withText)
            data->setText(QString());
        else
            data->setData(QStringLiteral("application/x-something"), "bytes");
        TFmxPasLibVlcPlayer *p = form->FmxPasLibVlcPlayer1;
        // Connected once the film plays, so that the counter stands for what the drop causes and
        // not for the film's own start.
        int openedOrStopped = 0;
        connect(p, &TFmxPasLibVlcPlayer::mediaPlayerOpening, form.get(), [&openedOrStopped] { ++openedOrStopped; });
        connect(p, &TFmxPasLibVlcPlayer::mediaPlayerStopped, form.get(), [&openedOrStopped] { ++openedOrStopped; });
        drop(*form, data.get());
        // The drop empties the window's source although the film goes on, so from here the
        // engine's address is the one to go by.
        QCOMPARE(form->filename, QString());
        QVERIFY(p->IsPlay());
        // A pause asked after the drop is reported after whatever the drop had set going.
        p->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(p->IsPause(), quorin::test::engineWaitMs);
        QCOMPARE(openedOrStopped, 0);
        QCOMPARE(playingMrl(*form), fileMrl(video));
    }

    void stoppingOrDroppingWhilePlayingKeepsTheWindowGoing_data()
    {
        QTest::addColumn<bool>("dropAnother");
        QTest::newRow("reset") << false;
        QTest::newRow("drop") << true;
    }

    // The engine takes the playing media down before it stops or opens another: the window goes on
    // meanwhile, and then shows the stop or the new media.
    void stoppingOrDroppingWhilePlayingKeepsTheWindowGoing()
    {
        QFETCH(bool, dropAnother);
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        // Started when the film is already running, so the time taken to start the window and the
        // engine does not count. It must stay alive until its stall is read at the end, after the
        // stop or the new opening is through.
        const quorin::test::Heartbeat heartbeat;
        if (dropAnother) {
            const QString video = fixture(QStringLiteral("video.mp4"));
            auto data = std::make_unique<QMimeData>();
            data->setUrls({QUrl::fromLocalFile(video)});
            drop(*form, data.get());
            QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay(), quorin::test::engineWaitMs);
            QCOMPARE(playingMrl(*form), fileMrl(video));
            QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        } else {
            form->MenuItem26->trigger();
            // The player reports the stop at once, while the engine may still be taking the media
            // down. After the wait for the engine it is asked again, so that no late report from
            // the engine changes that answer.
            QCOMPARE(player->GetState(), plvPlayer_Stopped);
            QTRY_COMPARE_WITH_TIMEOUT(libvlc_media_player_get_state(player->PlayerHandle()), libvlc_Stopped, quorin::test::engineWaitMs);
            QCOMPARE(player->GetState(), plvPlayer_Stopped);
        }
        QVERIFY2(heartbeat.stall().isEmpty(), heartbeat.stall().constData());
    }

    void dropOntoAPausedPlayerReplacesItsMedia()
    {
        auto form = openWindow({fixture(QStringLiteral("video.mp4"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        form->FmxPasLibVlcPlayer1->Pause();
        QTRY_VERIFY(form->FmxPasLibVlcPlayer1->IsPause());
        auto data = std::make_unique<QMimeData>();
        const QString audio = fixture(QStringLiteral("audio.m4a"));
        data->setText(audio); // dropped text is used as it stands
        drop(*form, data.get());
        QVERIFY(form->FmxPasLibVlcPlayer1->IsPause()); // the stop leaves a paused player alone
        // The paused player takes the new media without a stop in between, and must then play it
        // rather than carry the pause over.
        QTRY_COMPARE(playingMrl(*form), fileMrl(audio));
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
    }

    // A name typed into Qt's own dialog and taken with Enter: no completion pop-up stays over the
    // video, and the next opening starts with an empty name.
    void typedNameLeavesNothingBehind()
    {
        QTemporaryDir dir;
        // Both names begin with "clip ", so the letters "clip o" leave one of them to complete.
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), dir.filePath(QStringLiteral("clip one.mp4"))));
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), dir.filePath(QStringLiteral("clip two.mp4"))));
        auto form = openWindow();
        QVERIFY(form);
        bool typed = false;
        bool completionShown = false;
        answerOpenDialog(*form, [&form, &dir, &typed, &completionShown] {
            // Later ticks call this again while the dialog is still up. The flag is set on the
            // first pass, before any key is sent, so the name cannot be typed twice.
            if (std::exchange(typed, true))
                return;
            form->OpenDialog1->setDirectory(dir.path());
            // "fileNameEdit" is the name that Qt's own file dialog gives its input line; a dialog
            // of the platform would have no such child.
            auto *name = form->OpenDialog1->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("clip o"));
            // The completion looks the folder up (off the main thread), then has the name to offer.
            completionShown = QTest::qWaitFor([name] {
                return name->completer() && name->completer()->completionCount() > 0;
            }, 5000);
            QTest::keyClicks(name, QStringLiteral("ne.mp4"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // Returns once the dialog has closed, so its outcome can be compared on the next line
        // without waiting.
        form->MenuItem2->trigger();
        QCOMPARE(form->filename, dir.filePath(QStringLiteral("clip one.mp4")));
        // Without this, the search for a left-over pop-up would also pass when no completion had
        // ever been on offer.
        QVERIFY(completionShown);
        QCoreApplication::processEvents(); // what the dialog's closing left queued
        for (const QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!(window->isVisible() && window->windowType() == Qt::Popup), qPrintable(window->objectName()));

        // A text the dialog would not show by itself: if the answer never ran, the comparison with
        // an empty name fails instead of passing by chance.
        QString nameShown = QStringLiteral("not looked at");
        answerOpenDialog(*form, [&form, &nameShown] {
            nameShown = form->OpenDialog1->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            form->OpenDialog1->reject();
        });
        form->MenuItem2->trigger();
        QCOMPARE(nameShown, QString());
    }

    void openCommandPlaysAShortcutAsAMediaFile()
    {
        QTemporaryDir dir;
        const QString shortcut = dir.filePath(QStringLiteral("clip.url"));
        QVERIFY(writeFile(shortcut, "[InternetShortcut]\r\nURL=" + fileMrl(fixture(QStringLiteral("video.mp4"))).toUtf8()));
        auto form = openWindow();
        QVERIFY(form);
        answerOpenDialog(*form, [&form, shortcut] {
            // Typed into the name field, as a user would.
            auto *name = form->OpenDialog1->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(shortcut);
            // QFileDialog makes accept() protected while QDialog has it public. The function is
            // virtual, so the call through the base still runs the file dialog's own version.
            static_cast<QDialog *>(form->OpenDialog1)->accept();
        });
        form->MenuItem2->trigger();
        // A shortcut picked here stays the source, and the engine gets the shortcut file itself.
        // That is unlike PlayFilename, which follows a name ending in ".url" to its target.
        QCOMPARE(form->filename, shortcut);
        QCOMPARE(playingMrl(*form), fileMrl(shortcut));
    }

    void cancellingTheOpenDialogChangesNothing()
    {
        auto form = openWindow();
        QVERIFY(form);
        // Any text will do, so long as a cancel that cleared or replaced the source would be
        // noticed.
        form->filename = QStringLiteral("before");
        answerOpenDialog(*form, [&form] { form->OpenDialog1->reject(); });
        form->Action1->Execute();
        QCOMPARE(form->filename, QStringLiteral("before"));
        QCOMPARE(form->FmxPasLibVlcPlayer1->PlayerHandle(), nullptr);
    }

    void anErrorInAHandlerIsShownAndTheWindowGoesOn()
    {
        auto form = openWindow();
        QVERIFY(form);
        // The exception must not leave guarded(). Its what() text becomes the text of the box,
        // which already exists as a child of the window when the call returns, though it may show
        // a little later.
        form->guarded([] { throw std::runtime_error("disk on fire"); });
        QMessageBox *box = form->findChild<QMessageBox *>(QStringLiteral("errorDialog"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("disk on fire"));
        QVERIFY(!box->isModal());
        form->Action8->Execute(); // still handling commands
        QVERIFY(form->MenuItem25->isChecked());
        // The window manager's close still closes the window while the report shows.
        quorin::test::XWindowProbe x;
        // The close is asked for from outside, over a connection to the X server, so it takes the
        // way of a real window manager's request. Calling close() would not show that the report
        // leaves that way open.
        QVERIFY(x.isConnected());
        x.requestClose(form->winId());
        QTRY_VERIFY(!form->isVisible());
    }

    void endCommandClosesTheWindow()
    {
        auto form = openWindow();
        QVERIFY(form);
        form->MenuItem3->trigger();
        QTRY_VERIFY(!form->isVisible());
    }
};

// Q_OBJECT stands in a source file here, not in a header, so the generated moc code has to be
// included below, after the class it describes.
QUORIN_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
