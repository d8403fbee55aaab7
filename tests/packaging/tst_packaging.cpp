// The installed program as a desktop sees it: the files `cmake --install` puts in place, their
// validity for the desktop's own tools, the Debian package, and a file opened through the
// installed desktop entry while the player runs.
#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "XWindowProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using quorin::test::XWindowProbe;

namespace {

// The paths below are relative, without a leading slash, so that they can be appended to the
// staging folder and also compared with the lists taken from that folder and from the package.
const QString buildDir = QStringLiteral(QUORIN_BUILD_DIR);
const QString version = QStringLiteral(QUORIN_VERSION);
const QString desktopEntry = QStringLiteral("usr/share/applications/io.github.quorin.desktop");
const QString metainfo = QStringLiteral("usr/share/metainfo/io.github.quorin.metainfo.xml");

QStringList expectedFiles()
{
    QStringList files {QStringLiteral("usr/bin/quorin"), QStringLiteral("usr/libexec/quorin/quorin-window"),
        desktopEntry, metainfo, QStringLiteral("usr/share/icons/hicolor/scalable/apps/quorin.svg"),
        QStringLiteral("usr/share/doc/quorin/copyright"), QStringLiteral("usr/share/quorin/translations/quorin_de.qm")};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/quorin.png").arg(size);
    files.sort();
    return files;
}

struct Run {
    int exitCode = -1; // -1: did not start, crashed or did not end in time
    QString output; // standard output and error together
};

// Blocks until the program ends or the time is up. An empty environment means that the program
// inherits the test's own. The output is returned on failure too, so that callers can print it as
// the reason.
Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {},
    int timeoutMs = 120000)
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    // A crashed process has no meaningful exit code, so the code is taken over only after a normal
    // exit; otherwise the result keeps its -1.
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Hidden and System make dot files, broken links and special files show up as well, so that
    // strays are noticed. Folders are searched but not listed, so an empty one does not appear.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The value of a key of the [Desktop Entry] group, as a launcher reads it.
QString desktopValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Keys count only between the [Desktop Entry] line and the next group header, since other
    // groups may hold keys of the same name. The equals sign is part of the match, so asking for
    // Name does not find a translated Name[de]. A missing file and a missing key both give an
    // empty string.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

// What the descriptors of process `pid` lead to ("/dev/zero", "socket:[123]"), by number.
QMap<int, QString> descriptorsOf(qint64 pid)
{
    QMap<int, QString> held;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), target, sizeof target);
        if (length > 0)
            held.insert(name.toInt(), QString::fromLocal8Bit(target, length));
    }
    return held;
}

} // namespace

class TestPackaging final : public QObject
{
    Q_OBJECT

private:
    // Filled once by initTestCase() and then read by the tests, whereas the runtime folder is new
    // for each test.
    QTemporaryDir m_stage; // DESTDIR of the installation
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    XWindowProbe m_x;

    QString staged(const QString &relative) const { return m_stage.filePath(relative); }

    // What a session started from the installed program has: its folders first on the search paths.
    QProcessEnvironment installedSession() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
            staged(QStringLiteral("usr/bin")) + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.insert(
            QStringLiteral("XDG_DATA_DIRS"), staged(QStringLiteral("usr/share")) + QStringLiteral(":/usr/share"));
        // Programs launched in the same test share this folder, which lets a second start find the
        // first, while a player running in the user's own session stays out of reach.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
        environment.remove(QStringLiteral("QUORIN_LOCK_FD"));
        return environment;
    }

    // Runs the entry's Exec line the way a launcher does: the program looked up on PATH, a field
    // code replaced by the file as one argument, or dropped when there is none.
    QProcess *launch(const QString &file, const QProcessEnvironment &extra = {})
    {
        const QStringList exec
            = desktopValue(staged(desktopEntry), QStringLiteral("Exec")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (exec.isEmpty())
            return nullptr;
        QStringList arguments;
        for (const QString &word : exec.mid(1)) {
            if (word == QLatin1String("%u") || word == QLatin1String("%f")) {
                if (!file.isEmpty())
                    arguments << file;
            } else {
                arguments << word;
            }
        }
        QProcessEnvironment environment = installedSession();
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        const QString program = QStandardPaths::findExecutable(
            exec.first(), environment.value(QStringLiteral("PATH")).split(QLatin1Char(':')));
        if (program.isEmpty())
            return nullptr;
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

private Q_SLOTS:
    // Runs once before the tests; when it fails, Qt Test skips them all, as they have nothing
    // installed to look at.
    void initTestCase()
    {
        QVERIFY(m_stage.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DESTDIR is put in front of the prefix, so /usr/bin/quorin lands in usr/bin/quorin under
        // the staging folder while the program is still installed as for /usr.
        environment.insert(QStringLiteral("DESTDIR"), m_stage.path());
        const Run install = run(QStringLiteral(QUORIN_CMAKE),
            {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"), QStringLiteral("/usr")}, environment);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        // The XDG base directory specification asks for a runtime folder that only its owner can
        // access.
        QCOMPARE(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0700), 0);
    }

    // Runs after a failed test as well. Waiting after the kill makes sure that the player is gone
    // before init() replaces its runtime folder.
    void cleanup()
    {
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        m_processes.clear();
    }

    void installsTheExpectedFiles()
    {
        QCOMPARE(filesUnder(m_stage.path()), expectedFiles());
        for (const QString &program :
            {QStringLiteral("usr/bin/quorin"), QStringLiteral("usr/libexec/quorin/quorin-window")})
            QVERIFY2(QFileInfo(staged(program)).isExecutable(), qPrintable(program));
    }

    void desktopToolsAcceptTheInstalledFiles_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList() << desktopEntry;
        // With --no-net the validation does not depend on a network connection.
        QTest::newRow("AppStream metadata")
            << QStringLiteral("appstreamcli") << QStringList {QStringLiteral("validate"), QStringLiteral("--no-net")}
            << metainfo;
    }

    void desktopToolsAcceptTheInstalledFiles()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const QString program = QStandardPaths::findExecutable(tool);
        // A missing tool fails the test instead of skipping it, so the check cannot silently drop
        // out.
        QVERIFY2(!program.isEmpty(), qPrintable(tool + QStringLiteral(" is missing: scripts/install-deps.sh --test")));
        // The file goes last, after the tool's own options: appstreamcli validate --no-net, then
        // the path.
        const Run check = run(program, arguments << staged(file));
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        // desktop-file-validate reports hints on success too; none is wanted.
        if (tool == QLatin1String("desktop-file-validate"))
            QVERIFY2(check.output.trimmed().isEmpty(), qPrintable(check.output));
    }

    void metadataNamesTheProjectsVersion()
    {
        QFile file(staged(metainfo));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Takes the first release element whose version is directly followed by a date, so the
        // current version has to stand before older ones in the file.
        const QRegularExpressionMatch release
            = QRegularExpression(QStringLiteral("<release version=\"([^\"]+)\" date=\"\\d{4}-\\d{2}-\\d{2}\""))
                  .match(QString::fromUtf8(file.readAll()));
        QVERIFY(release.hasMatch());
        QCOMPARE(release.captured(1), version);
    }

    // GPL-3.0-or-later, said alike in the metadata and in the package's copyright file.
    void licenseIsStated()
    {
        QFile metadata(staged(metainfo));
        QVERIFY(metadata.open(QIODevice::ReadOnly));
        QVERIFY(metadata.readAll().contains("<project_license>GPL-3.0-or-later</project_license>"));
        QFile copyright(staged(QStringLiteral("usr/share/doc/quorin/copyright")));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        QVERIFY(copyright.readAll().contains("License: GPL-3.0-or-later"));
    }

    void debianPackage()
    {
        QTemporaryDir output;
        const Run cpack = run(QStringLiteral(QUORIN_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                buildDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), output.path()});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
        const QString deb = output.filePath(QStringLiteral("quorin_%1_amd64.deb").arg(version));
        QVERIFY2(QFile::exists(deb), qPrintable(cpack.output));

        const auto field = [&deb](const QString &name) {
            return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, name}).output.trimmed();
        };
        QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("quorin"));
        QCOMPARE(field(QStringLiteral("Version")), version);
        QCOMPARE(field(QStringLiteral("Architecture")), QStringLiteral("amd64"));
        QCOMPARE(field(QStringLiteral("Section")), QStringLiteral("video"));
        QVERIFY(field(QStringLiteral("Maintainer")).contains(QRegularExpression(QStringLiteral(".+ <.+@.+>"))));
        QVERIFY(!field(QStringLiteral("Description")).isEmpty());

        // Package names only: versions and alternatives aside.
        QSet<QString> depends;
        for (const QString &item : field(QStringLiteral("Depends")).split(QRegularExpression(QStringLiteral("[,|]"))))
            depends.insert(item.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0));
        for (const char *needed : {"libvlc5", "libvlc-bin", "vlc-plugin-base", "vlc-plugin-video-output", "libqt6widgets6",
                 "libqt6gui6", "libqt6core6", "libqt6dbus6", "qt6-qpa-plugins", "libtag1v5", "libc6"})
            QVERIFY2(depends.contains(QLatin1String(needed)), needed);
        // Web pages play through yt-dlp when it is there, and Qt's translations put the standard
        // dialogs' buttons in the desktop's language; the player works without either.
        QCOMPARE(field(QStringLiteral("Recommends")), QStringLiteral("yt-dlp, qt6-translations-l10n"));
        QVERIFY(!depends.contains(QStringLiteral("yt-dlp")));
        QVERIFY(!depends.contains(QStringLiteral("qt6-translations-l10n")));

        const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
        QCOMPARE(contents.exitCode, 0);
        QStringList files;
        for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.startsWith(QLatin1Char('-'))) // regular files only, not folders
                continue;
            files << line.section(QStringLiteral("./"), -1);
        }
        files.sort();
        QCOMPARE(files, expectedFiles());
    }

    // A file manager or xdg-open starts the entry's Exec line with the file; the running player
    // (itself started from the entry, as a menu would) takes it over.
    void launcherHandsFileToRunningInstance()
    {
        QVERIFY2(m_x.isConnected(), "needs an X server (DISPLAY)");
        QProcess *running = launch({});
        QVERIFY(running);
        XWindowProbe::Window window;
        // The assignment is inside the condition, so each retry looks again and the window found
        // last is kept for the checks below. It is looked up by the launched process's own id.
        QTRY_VERIFY_WITH_TIMEOUT((window = m_x.mainWindowOf(running->processId())).id != 0, 20000);
        QCOMPARE(window.title, QStringLiteral("no title"));
        // What task bars use to match the window to the entry and to show it.
        QCOMPARE(m_x.windowClass(window.id), desktopValue(staged(desktopEntry), QStringLiteral("StartupWMClass")));
        QVERIFY(!m_x.iconSizes(window.id).isEmpty());

        QTemporaryDir media;
        // The spaces check that the path arrives as one argument, and the name differs from the
        // title of an empty player, so the change of title is visible.
        const QString file = media.filePath(QStringLiteral("opened from a launcher.mp4"));
        QVERIFY(QFile::copy(quorin::test::fixture(QStringLiteral("video.mp4")), file));
        QProcess *second = launch(file);
        QVERIFY(second);
        // The second start has to end by itself and report success; the title is then read from
        // the first window, which shows that the file reached the running player.
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("opened from a launcher.mp4"), 5000);
        QCOMPARE(running->state(), QProcess::Running);
    }

    // The installed window, handed an address that redirects to /dev/zero or to a socket of the
    // window's own (fd://N), opens neither, at no moment of the attempt, and says why on standard
    // error; it ends on SIGTERM. On an engine whose core binds its own calls (simulated with an
    // rtld-audit library) the same, for the reason that the engine is not guarded, while a local
    // film opened from the launcher plays.
    void theInstalledWindowOpensNothingWhereAnAddressLeads_data()
    {
        QTest::addColumn<bool>("boundCore");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        const QString led = QStringLiteral("the address led to a %1:// address, which only you may open");
        const QString unguarded = QStringLiteral(
            "this engine opens what a source leads it to without quorin's guard, so only local files you open are played");
        QTest::newRow("302 to file:///dev/zero") << false << "file:///dev/zero" << led.arg(QStringLiteral("file"));
        QTest::newRow("302 to fd:// of a socket") << false << "fd" << led.arg(QStringLiteral("fd"));
        QTest::newRow("bound core, 302 to file:///dev/zero") << true << "file:///dev/zero" << unguarded;
        QTest::newRow("bound core, 302 to fd:// of a socket") << true << "fd" << unguarded;
    }

    void theInstalledWindowOpensNothingWhereAnAddressLeads()
    {
        QFETCH(bool, boundCore);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QVERIFY2(m_x.isConnected(), "needs an X server (DISPLAY)");
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("ALSA_CONFIG_PATH"), qEnvironmentVariable("ALSA_CONFIG_PATH"));
        if (boundCore)
            extra.insert(QStringLiteral("LD_AUDIT"), QStringLiteral(QUORIN_BOUND_CORE_AUDIT));
        QTemporaryDir media;
        const QString film = media.filePath(QStringLiteral("film.mp4"));
        QVERIFY(QFile::copy(quorin::test::fixture(QStringLiteral("video.mp4")), film));
        QProcess *running = launch(film, extra);
        QVERIFY(running);
        XWindowProbe::Window window;
        QTRY_VERIFY_WITH_TIMEOUT((window = m_x.mainWindowOf(running->processId())).id != 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_x.title(window.id), QStringLiteral("film.mp4"), 10000);
        const qint64 pid = running->processId();

        // A socket the window holds (its X connection among them), named by its number.
        QString socket;
        if (target == QLatin1String("fd")) {
            const QMap<int, QString> held = descriptorsOf(pid);
            for (auto it = held.cbegin(); it != held.cend() && socket.isEmpty(); ++it) {
                if (it.value().startsWith(QLatin1String("socket:"))) {
                    socket = it.value();
                    target = QStringLiteral("fd://%1").arg(it.key());
                }
            }
            QVERIFY(!socket.isEmpty());
        }
        quorin::test::LoopbackHttpServer server;
        server.redirect(QStringLiteral("/elsewhere.mp4"), target.toUtf8());
        const QString address = server.url(QStringLiteral("/elsewhere.mp4"));
        QProcess *second = launch(address, extra);
        QVERIFY(second && second->waitForFinished(10000));

        QByteArray err;
        const QByteArray said = "quorin: " + address.toUtf8() + " is not opened: " + reason.toUtf8();
        QElapsedTimer clock;
        clock.start();
        while (!err.contains(said) && clock.elapsed() < 20000) {
            const QMap<int, QString> held = descriptorsOf(pid);
            QVERIFY2(!held.values().contains(QStringLiteral("/dev/zero")), "the window held /dev/zero");
            if (!socket.isEmpty())
                QVERIFY2(held.values().count(socket) == 1, "the window held its socket twice");
            running->waitForReadyRead(5);
            err += running->readAllStandardError();
        }
        QVERIFY2(err.contains(said), err.constData());
        if (boundCore)
            QVERIFY(err.contains("this engine's core opens what a source leads it to without passing quorin's guard"));
        QCOMPARE(server.requestCount(), boundCore ? 0 : 1);
        // Refused before the engine was asked, the film plays on as the window's source.
        if (boundCore) {
            QCOMPARE(m_x.title(window.id), QStringLiteral("film.mp4"));
            // Any process on the session bus may ask to open a source: there, none is opened.
            const QString other = media.filePath(QStringLiteral("asked over the bus.mp4"));
            QVERIFY(QFile::copy(film, other));
            const QString service = QStringLiteral("org.mpris.MediaPlayer2.quorin");
            QTRY_VERIFY_WITH_TIMEOUT(run(QStringLiteral("dbus-send"),
                                         {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                             QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                             QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                                             QStringLiteral("string:") + service})
                                         .output.contains(QStringLiteral("uint32 %1").arg(pid)),
                10000);
            const Run asked = run(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=") + service,
                    QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Player.OpenUri"),
                    QStringLiteral("string:") + QUrl::fromLocalFile(other).toString()});
            QVERIFY2(asked.exitCode != 0, qPrintable(asked.output));
            QVERIFY2(asked.output.contains(reason), qPrintable(asked.output));
            const QByteArray saidOverBus = "asked over the session bus, is not opened: " + reason.toUtf8();
            QTRY_VERIFY_WITH_TIMEOUT((err += running->readAllStandardError()).contains(saidOverBus), 10000);
            QCOMPARE(m_x.title(window.id), QStringLiteral("film.mp4"));
        }
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(running->waitForFinished(10000));
    }

    // A saved HLS list whose segments are addresses that redirect to /dev/urandom: the installed
    // window holds it at no moment, says why, and ends on SIGTERM. (Under the sanitizers the
    // engine's adaptive reader frees a failed segment with the wrong call, so this is tried here.)
    void theInstalledWindowOpensNoDeviceASavedListsSegmentLeadsTo()
    {
        QVERIFY2(m_x.isConnected(), "needs an X server (DISPLAY)");
        quorin::test::LoopbackHttpServer server;
        server.redirect(QStringLiteral("/segment.ts"), "file:///dev/urandom");
        QTemporaryDir media;
        const QString list = media.filePath(QStringLiteral("saved.m3u8"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray entry = "#EXTINF:2.0,\n" + server.url(QStringLiteral("/segment.ts")).toUtf8() + "\n";
        file.write("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n" + entry + entry
            + "#EXT-X-ENDLIST\n");
        file.close();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("ALSA_CONFIG_PATH"), qEnvironmentVariable("ALSA_CONFIG_PATH"));
        QProcess *running = launch(list, extra);
        QVERIFY(running);
        QTRY_VERIFY_WITH_TIMEOUT(running->processId() > 0, 5000);
        const qint64 pid = running->processId();
        const QByteArray said = "quorin: " + list.toUtf8()
            + " is not opened: the source led to a device, a FIFO or a socket, which no source may open";
        QByteArray err;
        QElapsedTimer clock;
        clock.start();
        while (!err.contains(said) && clock.elapsed() < 20000) {
            QVERIFY2(!descriptorsOf(pid).values().contains(QStringLiteral("/dev/urandom")), "the window held /dev/urandom");
            running->waitForReadyRead(5);
            err += running->readAllStandardError();
        }
        QVERIFY2(err.contains(said), err.constData());
        QVERIFY(server.requestCount(QStringLiteral("/segment.ts")) >= 1);
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(running->waitForFinished(10000));
    }
};

// The test itself opens no window and looks at the player's through the probe, so it needs no GUI
// application object.
QTEST_GUILESS_MAIN(TestPackaging)
#include "tst_packaging.moc"
