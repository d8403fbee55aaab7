#include "platform/system/BackgroundTask.h"
#include "window/TForm2.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

using quorin::test::fixture;
using quorin::test::openWindow;
using quorin::test::tenItems;
using quorin::test::texts;

// The strip through the window: its toggle, its items, seeking from them, and closing mid-run.
class TestStrip final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showingTheStripFillsItWithTenPictures()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        form->MenuItem8->trigger();
        QVERIFY(form->ListView1->isVisible());
        QVERIFY(form->MenuItem8->isChecked() && form->MenuItem18->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        for (int i = 0; i < form->ListView1->count(); ++i)
            QVERIFY(!form->ListView1->item(i)->icon().isNull());

        // A person's choice: a click on the item "50", then the arrow key to the next one.
        QListWidget *list = form->ListView1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
        QTRY_VERIFY(qAbs(form->FmxPasLibVlcPlayer1->GetVideoPosInPercent() - 50.0f) < 5.0f);
        QTest::keyClick(list, Qt::Key_Down);
        QTRY_VERIFY(qAbs(form->FmxPasLibVlcPlayer1->GetVideoPosInPercent() - 60.0f) < 5.0f);
        // Once the film has played on, a click on the picture chosen already seeks back to it.
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->GetVideoPosInMs() > 6900, quorin::test::engineWaitMs);
        QCOMPARE(list->currentRow(), 6);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(6)).center());
        const auto backAtTheChoice = [&form] {
            const qint64 ms = form->FmxPasLibVlcPlayer1->GetVideoPosInMs();
            return ms >= 5800 && ms < 6600;
        };
        QTRY_VERIFY(backAtTheChoice());

        form->MenuItem18->trigger(); // hidden again
        QVERIFY(!form->ListView1->isVisible());
        QVERIFY(!form->MenuItem8->isChecked());
    }

    // The private folder others may write to is never used: the window says so once, and the
    // strip's snapshots go to a place of its own.
    void unusableFolderLeavesTheStripItsPictures()
    {
        QTemporaryDir runtime;
        const QString folder = runtime.filePath(QStringLiteral("quorin"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        qputenv("XDG_RUNTIME_DIR", before);
        QVERIFY(form);
        QTRY_VERIFY(form->findChild<QMessageBox *>(QStringLiteral("folderNotice")));
        auto *notice = form->findChild<QMessageBox *>(QStringLiteral("folderNotice"));
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(!notice->isModal());
        QVERIFY2(notice->text().contains(folder), qPrintable(notice->text()));

        form->MenuItem8->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        for (int i = 0; i < form->ListView1->count(); ++i)
            QVERIFY(!form->ListView1->item(i)->icon().isNull());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(form->findChildren<QMessageBox *>().size(), 1);
    }

    // A full disk under the private folder costs the strip nothing: its pictures are never files.
    void aFullDiskCostsTheStripNothing()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to mount a small file system");
        QTemporaryDir runtime;
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=64k,mode=0700"), QStringLiteral("tmpfs"), runtime.path()})
            != 0)
            QSKIP("cannot mount a tmpfs here");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), runtime.path()}); });
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        qputenv("XDG_RUNTIME_DIR", before);
        QVERIFY(form);
        QFile filler(runtime.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);

        form->MenuItem8->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->ListView1->count(), tenItems.size(), 20000);
        for (int i = 0; i < form->ListView1->count(); ++i)
            QVERIFY(!form->ListView1->item(i)->icon().isNull());
        QVERIFY(form->findChildren<QMessageBox *>(QStringLiteral("errorDialog")).isEmpty());
        form.reset();
    }

    // Tab through the whole window with the strip filled: focus arriving in the list makes a row
    // current, which must not move the playing media.
    void focusThroughTheStripSeeksNothing()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        form->MenuItem8->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->GetVideoPosInMs() > 1500, quorin::test::engineWaitMs);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->TrackBar1->setFocus();
        bool listFocused = false;
        const auto watch = connect(qApp, &QApplication::focusChanged, this,
                                   [&](QWidget *, QWidget *now) { listFocused |= now == form->ListView1; });
        qint64 last = form->FmxPasLibVlcPlayer1->GetVideoPosInMs();
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::qWait(60);
            const qint64 now = form->FmxPasLibVlcPlayer1->GetVideoPosInMs();
            // The engine's clock may waver by a frame or two; a seek to an item would go back seconds.
            QVERIFY2(now >= last - 250, qPrintable(QStringLiteral("the time went back from %1 to %2 ms").arg(last).arg(now)));
            last = now;
        }
        disconnect(watch);
        QVERIFY(listFocused);
        QTest::qWait(400);
        QVERIFY(form->FmxPasLibVlcPlayer1->GetVideoPosInMs() >= last - 250);
    }

    // A clean-up removes the private folder while the window runs, and another hand makes it again,
    // open to all, with links planted where snapshots went once: the strip writes no file at all
    // (its pictures come straight from the engine), and still ends with its ten items.
    void plantedLinksGetNoSnapshot()
    {
        QTemporaryDir runtime;
        const QString folder = runtime.filePath(QStringLiteral("quorin"));
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        qputenv("XDG_RUNTIME_DIR", before);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        form->MenuItem8->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        QVERIFY(QDir(folder).entryList({QStringLiteral("quorin-snapshots-*")}, QDir::Dirs).isEmpty());
        form->MenuItem8->trigger(); // hidden

        const QString precious = runtime.filePath(QStringLiteral("precious.txt"));
        QFile file(precious);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        QVERIFY(QDir(folder).removeRecursively());
        for (const QString &made : {folder, folder + QStringLiteral("/quorin-snapshots-0")}) {
            QVERIFY(QDir().mkdir(made));
            QVERIFY(QFile::setPermissions(made, QFileDevice::Permissions(0x7777)));
            QVERIFY(QFile::link(precious, made + QStringLiteral("/snapshot.png")));
        }

        form->MenuItem8->trigger(); // shown again: a new run
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    void audioOnlyGivesTenItemsWithoutPictures()
    {
        auto form = openWindow({fixture(QStringLiteral("audio.m4a"))});
        QVERIFY(form);
        form->Action3->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 15000);
        for (int i = 0; i < form->ListView1->count(); ++i)
            QVERIFY(form->ListView1->item(i)->icon().isNull());
    }

    // A new source while the strip shows (a hand-off, a drop, Open): the strip is made of it, the
    // old run cancelled, and an item seeks the new source.
    void theStripFollowsANewSource()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        form->Action3->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        const std::shared_ptr<quorin::BackgroundTask> first = form->task;

        form->filename = fixture(QStringLiteral("audio.m4a")); // as a second start hands it over
        form->PlayFilename();
        // Sound alone has no pictures: none of the film's may stay.
        QTRY_VERIFY_WITH_TIMEOUT(form->task != first, quorin::test::engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        for (int i = 0; i < form->ListView1->count(); ++i)
            QVERIFY(form->ListView1->item(i)->icon().isNull());

        form->filename = fixture(QStringLiteral("video.mp4"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(form->ListView1->count() == 10 && !form->ListView1->item(9)->icon().isNull(), 20000);
        QListWidget *list = form->ListView1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
        QTRY_VERIFY(qAbs(form->FmxPasLibVlcPlayer1->GetVideoPosInPercent() - 50.0f) < 10.0f);
        QCOMPARE(form->windowTitle(), QStringLiteral("video.mp4"));
    }

    void showHideShowKeepsOnlyTheSecondRun()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        form->Action3->Execute();
        const std::shared_ptr<quorin::BackgroundTask> first = form->task;
        QTRY_VERIFY_WITH_TIMEOUT(form->ListView1->count() >= 1, 20000);
        form->Action3->Execute(); // hidden: the run goes on into the hidden list
        QVERIFY(!form->ListView1->isVisible());
        const int before = form->ListView1->count();
        QTRY_VERIFY_WITH_TIMEOUT(form->ListView1->count() > before || first->hasEnded(), 20000);
        form->Action3->Execute(); // shown again: a fresh list from a new run
        QVERIFY(form->task != first);
        QVERIFY(first->isCancelRequested() || first->hasEnded());
        QTRY_COMPARE_WITH_TIMEOUT(texts(form->ListView1), tenItems, 20000);
        QTest::qWait(500);
        QCOMPARE(texts(form->ListView1), tenItems);
    }

    void closingDuringARunCancelsIt()
    {
        auto form = openWindow({fixture(QStringLiteral("tenths.mp4"))});
        QVERIFY(form);
        form->Action3->Execute();
        QTRY_VERIFY_WITH_TIMEOUT(form->task->status() == quorin::BackgroundTask::Status::Running, quorin::test::engineWaitMs);
        const std::shared_ptr<quorin::BackgroundTask> run = form->task;
        form->close();
        QCOMPARE(form->windowTitle(), QStringLiteral("終了作業"));
        QVERIFY(!form->isVisible());
        form.reset(); // releases the thumbnail engine only after the run
        QVERIFY(run->hasEnded());
    }

    void closingWithAFinishedRunChangesNoCaption()
    {
        auto form = openWindow({fixture(QStringLiteral("audio.m4a"))});
        QVERIFY(form);
        form->Action3->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(form->ListView1->count(), 10, 15000);
        QTRY_VERIFY(form->task->hasEnded());
        const QString caption = form->windowTitle();
        form->close();
        QCOMPARE(form->windowTitle(), caption);
    }
};

QUORIN_TEST_MAIN(TestStrip)
#include "tst_strip.moc"
