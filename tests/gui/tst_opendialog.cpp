// File -> Open through the desktop's own dialog: Qt's XDG portal platform theme asks a file chooser
// portal on the session bus (a stand-in here, on a bus of the test's own) and plays what it chose.
#include "PrivateSessionBus.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using quorin::test::currentMrl;
using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

// Both made before the application: the platform theme asks the portal for its version while the
// application starts, and offers the desktop's dialog only when it has answered.
quorin::test::PrivateSessionBus *sessionBus = nullptr;
QProcess *portal = nullptr;
QTemporaryDir *answers = nullptr;
// The user's settings folder (XDG_CONFIG_HOME) while the test runs.
QTemporaryDir *configHome = nullptr;

QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestOpenDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sessionBus && !sessionBus->address().isEmpty(), "needs dbus-daemon");
        QVERIFY2(portal && portal->state() == QProcess::Running, "the stand-in portal did not start");
    }

    void chosenInThePortal_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("a file is chosen") << true;
        QTest::newRow("the dialog is cancelled") << false;
    }

    void chosenInThePortal()
    {
        QFETCH(bool, choose);
        // A name that must travel percent-encoded, as the portal gives it.
        QTemporaryDir dir;
        const QString video = dir.filePath(QStringLiteral("chosen #1 ü.mp4"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), video));
        const QString answer = choose ? QUrl::fromLocalFile(video).toString(QUrl::FullyEncoded) : QStringLiteral("cancel");
        QVERIFY(answer.contains(QLatin1String("%20%231%20%C3%BC")) || !choose);

        QFile answerFile(answers->filePath(QStringLiteral("answer")));
        QVERIFY(answerFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        answerFile.write(answer.toUtf8());
        answerFile.close();

        auto form = openWindow();
        QVERIFY(form);
        form->filename = QStringLiteral("before");
        form->MenuItem2->trigger(); // File -> Open; returns once the portal has answered
        QVERIFY(portal->canReadLine() || portal->waitForReadyRead(5000));
        QVERIFY(portal->readLine().startsWith("OpenFile("));
        if (choose) {
            QCOMPARE(form->filename, video);
            QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
            QCOMPARE(currentMrl(form->FmxPasLibVlcPlayer1->PlayerHandle()), QUrl::fromLocalFile(video).toString(QUrl::FullyEncoded));
            QTRY_COMPARE(form->windowTitle(), QStringLiteral("chosen #1 ü.mp4"));
        } else {
            QCOMPARE(form->filename, QStringLiteral("before"));
            QTest::qWait(300);
            QCOMPARE(form->FmxPasLibVlcPlayer1->PlayerHandle(), nullptr);
            QCOMPARE(form->windowTitle(), QStringLiteral("no title"));
        }
    }

    // A file opened through Qt's own dialog (QUORIN_FILE_DIALOG=qt), or the desktop's above, leaves
    // nothing in the user's settings: Qt keeps its dialogs' history and last folder in a file of its
    // own (QtProject.conf) when a dialog is destroyed.
    void qtDialogRemembersNothing()
    {
        QTemporaryDir dir;
        const QString video = dir.filePath(QStringLiteral("remembered.mp4"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("video.mp4")), video));
        qputenv("QUORIN_FILE_DIALOG", "qt");
        const auto desktopDialog = qScopeGuard([] { qunsetenv("QUORIN_FILE_DIALOG"); });
        {
            auto form = openWindow();
            QVERIFY(form);
            bool typed = false;
            QTimer poll;
            connect(&poll, &QTimer::timeout, this, [&form, &dir, &typed] {
                if (!form->OpenDialog1 || !form->OpenDialog1->isVisible() || std::exchange(typed, true))
                    return;
                form->OpenDialog1->setDirectory(dir.path());
                // Its name field: Qt's own dialog, not the desktop's.
                auto *name = form->OpenDialog1->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(QStringLiteral("remembered.mp4"));
                static_cast<QDialog *>(form->OpenDialog1)->accept();
            });
            poll.start(100);
            form->MenuItem2->trigger();
            QVERIFY(typed);
            QCOMPARE(form->filename, video);
            QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        }
        // The window and its dialogs are gone: whatever they keep is written by now. (The sound
        // server's client library links its runtime folder under pulse/, which is its business.)
        const QStringList written = filesUnder(configHome->path()).filter(QRegularExpression(QStringLiteral("^(?!.*/pulse(/|$))")));
        QCOMPARE(written.join(u' '), QString());
    }
};

int main(int argc, char *argv[])
{
    quorin::prepareVideoPlatform();
    quorin::test::PrivateSessionBus bus;
    QTemporaryDir answerFolder;
    QTemporaryDir configFolder;
    configHome = &configFolder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder.path()));
    QProcess fakePortal;
    if (bus.start()) {
        sessionBus = &bus;
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        answers = &answerFolder;
        fakePortal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fakePortal.start(QStringLiteral(QUORIN_FAKE_PORTAL), {answerFolder.filePath(QStringLiteral("answer"))});
        if (fakePortal.waitForReadyRead(5000) && fakePortal.readLine() == "ready\n")
            portal = &fakePortal;
    }
    // The desktop's dialog, as a sandboxed or portal-using desktop gives it.
    qunsetenv("QUORIN_FILE_DIALOG");
    qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
    QApplication app(argc, argv);
    TestOpenDialog test;
    const int status = QTest::qExec(&test, argc, argv);
    fakePortal.kill();
    fakePortal.waitForFinished(3000);
    return status;
}

#include "tst_opendialog.moc"
