// What yt-dlp is asked and how its answer is read, and the child process it runs as: stand-ins
// on PATH play yt-dlp's part.
#include "YtDlpStandIn.h"
#include "platform/web/WebStreamResolver.h"

#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>

using quorin::WebStream;
using quorin::WebStreamResolver;
using quorin::test::PathOverride;
using quorin::test::processExists;
using quorin::test::YtDlpStandIn;

// Lets a WebStream travel inside a QVariant, which is how QSignalSpy stores signal arguments and
// how value<WebStream>() gets one back.
Q_DECLARE_METATYPE(quorin::WebStream)

namespace {

const QByteArray video = "http://127.0.0.1:8/v.mp4";
const QByteArray audio = "https://cdn.example/a.m4a?sig=1";

// Builds one entry of requested_formats. The parts are pasted in without escaping, so callers must
// pass text that is already valid inside a JSON string. A vcodec of "none" marks the entry as
// sound only.
QByteArray format(const QByteArray &url, const QByteArray &vcodec)
{
    return "{\"url\":\"" + url + "\",\"vcodec\":\"" + vcodec
        + "\",\"http_headers\":{\"Referer\":\"http://page/\",\"User-Agent\":\"Agent/1\"}}";
}

} // namespace

class TestWebStream final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<WebStream>(); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("title");

        const QString v = QString::fromUtf8(video);
        const QString a = QString::fromUtf8(audio);
        QTest::newRow("one stream") << "{\"title\":\"Clip\",\"url\":\"" + video + "\"}" << true << v << QString()
                                    << QStringLiteral("Clip");
        QTest::newRow("picture and sound apart")
            << "{\"title\":\"T\",\"requested_formats\":[" + format(video, "avc1") + "," + format(audio, "none") + "]}"
            << true << v << a << QStringLiteral("T");
        // The streams are told apart by vcodec, not by position, so this gives the same result as
        // the row before.
        QTest::newRow("sound listed first")
            << "{\"requested_formats\":[" + format(audio, "none") + "," + format(video, "vp9") + "]}" << true << v << a
            << QString();
        // The null entry is passed over and the next one is used. That entry has no title, so the
        // playlist's own title stands.
        QTest::newRow("first video of a playlist")
            << "{\"_type\":\"playlist\",\"title\":\"List\",\"entries\":[null,{\"url\":\"" + video + "\"}]}" << true << v
            << QString() << QStringLiteral("List");
        QTest::newRow("fragments dropped")
            << "{\"requested_formats\":[" + format(video + "#t=3", "avc1") + "," + format(audio + "#x", "none") + "]}"
            << true << v << a << QString();
        // The scheme is matched without regard to case, yet the address is returned exactly as it
        // was spelled.
        QTest::newRow("upper-case scheme") << QByteArray("{\"url\":\"HTTPS://Host/v\"}") << true
                                           << QStringLiteral("HTTPS://Host/v") << QString() << QString();

        // From here on the rows are refusals and fill only the first two columns.
        QTest::newRow("file address") << QByteArray("{\"url\":\"file:///etc/passwd\"}") << false;
        QTest::newRow("rtmp") << QByteArray("{\"url\":\"rtmp://host/live\"}") << false;
        QTest::newRow("script") << QByteArray("{\"url\":\"javascript:alert(1)\"}") << false;
        QTest::newRow("relative") << QByteArray("{\"url\":\"/clip.mp4\"}") << false;
        QTest::newRow("no host") << QByteArray("{\"url\":\"http:///clip.mp4\"}") << false;
        QTest::newRow("option-like") << QByteArray("{\"url\":\"--extraintf=x\"}") << false;
        QTest::newRow("blank inside") << QByteArray("{\"url\":\"http://h/a b\"}") << false;
        // The doubled backslash leaves the JSON escape \n in the answer, so the line break appears
        // only once the JSON has been decoded.
        QTest::newRow("line break inside") << QByteArray("{\"url\":\"http://h/a\\n:input-slave=x\"}") << false;
        // One unusable half spoils the whole answer: the picture address is fine here, but it is
        // not returned without its sound.
        QTest::newRow("sound not http") << "{\"requested_formats\":[" + format(video, "avc1") + ","
                + format("file:///dev/zero", "none")
                + "]}" << false;
        QTest::newRow("no url") << QByteArray("{\"title\":\"x\",\"formats\":[]}") << false;
        QTest::newRow("url not text") << QByteArray("{\"url\":42}") << false;
        QTest::newRow("empty playlist") << QByteArray("{\"_type\":\"playlist\",\"entries\":[]}") << false;
        // Five playlists, one inside the other, surround an address that would be accepted
        // elsewhere, so the depth alone causes the refusal.
        QTest::newRow("playlists nested too deep")
            << QByteArray("{\"_type\":\"playlist\",\"entries\":[{\"_type\":\"playlist\",\"entries\":[{\"_type\":"
                          "\"playlist\",\"entries\":[{\"_type\":\"playlist\",\"entries\":[{\"_type\":\"playlist\","
                          "\"entries\":[{\"url\":\"http://h/v\"}]}]}]}]}]}")
            << false;
        // The outermost value must be an object, even if an array holds a usable one.
        QTest::newRow("array") << QByteArray("[{\"url\":\"http://h/v\"}]") << false;
        QTest::newRow("not JSON") << QByteArray("http://h/v") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void answers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, found);
        QString problem;
        const std::optional<WebStream> stream = quorin::parseWebStream(json, &problem);
        QCOMPARE(stream.has_value(), found);
        // The problem text is set exactly when no stream is returned, so either can be used to
        // detect failure.
        QCOMPARE(problem.isEmpty(), found);
        // The refusal rows have no values for the columns fetched below, so those fetches must
        // stay behind this return.
        if (!found)
            return;
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QString, title);
        QCOMPARE(stream->video, video);
        QCOMPARE(stream->audio, audio);
        QCOMPARE(stream->title, title);
    }

    void headersGoOnlyWhenFitToSend()
    {
        const auto withHeaders = [](const QByteArray &referrer) {
            return quorin::parseWebStream("{\"url\":\"http://h/v\",\"http_headers\":{\"Referer\":\"" + referrer
                + "\",\"User-Agent\":\"Agent/1\"}}");
        };
        const std::optional<WebStream> plain = withHeaders("http://page/");
        QVERIFY(plain);
        QCOMPARE(plain->referrer, QStringLiteral("http://page/"));
        QCOMPARE(plain->userAgent, QStringLiteral("Agent/1"));
        const std::optional<WebStream> broken = withHeaders("http://page/\\r\\nCookie: x=1");
        QVERIFY(broken);
        QVERIFY(broken->referrer.isEmpty());
        QCOMPARE(broken->userAgent, QStringLiteral("Agent/1"));
        // A page's password goes no further than the page's own server.
        const std::optional<WebStream> withPassword = withHeaders("http://alice:s3cret@page/watch");
        QVERIFY(withPassword);
        QCOMPARE(withPassword->referrer, QStringLiteral("http://page/watch"));
    }

    void theAddressIsOneArgumentAfterTheOptions()
    {
        // The address starts like an option and is full of shell syntax, so it comes through whole
        // only if it is neither parsed as an option nor handed to a shell.
        const QString address = QStringLiteral("--exec=touch x; $(rm -rf ~) `id` 'a' \"b\"");
        const quorin::WebStreamCommand command = quorin::webStreamCommand(address, 1080);
        QVERIFY(command.input.isEmpty());
        const QStringList &arguments = command.arguments;
        QCOMPARE(arguments.constLast(), address);
        // The "--" ends option parsing, so it has to come directly before the address for the
        // leading "--exec" to be taken as plain text.
        QCOMPARE(arguments.at(arguments.size() - 2), QStringLiteral("--"));
        QCOMPARE(arguments.count(QStringLiteral("--")), 1);
        QVERIFY(arguments.contains(QStringLiteral("--ignore-config")));
        QVERIFY(arguments.contains(QStringLiteral("--dump-single-json")));
        // Alternatives between slashes are tried from left to right. The first two respect the
        // height limit, and "<=?" also admits formats of unknown height. The last two have no
        // limit, so a video offered only above 1080 still plays. A height of 0 leaves just those
        // two.
        QCOMPARE(quorin::webStreamFormat(1080), QStringLiteral("bv*[height<=?1080]+ba/b[height<=?1080]/bv*+ba/b"));
        QCOMPARE(quorin::webStreamFormat(0), QStringLiteral("bv*+ba/b"));
    }

    // The stand-in gets every argument as it was given, with no shell in between.
    void resolvesThroughTheProgramOnPath()
    {
        YtDlpStandIn standIn("cat \"$HERE/answer.json\"");
        QVERIFY(standIn.isValid());
        QVERIFY(standIn.writeFile(QStringLiteral("answer.json"), "{\"title\":\"Clip\",\"url\":\"" + video + "\"}"));
        // The folder is put in front of PATH instead of replacing it, because the script itself
        // still needs cat.
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        WebStreamResolver resolver;
        QSignalSpy resolved(&resolver, &WebStreamResolver::resolved);
        QSignalSpy failed(&resolver, &WebStreamResolver::failed);
        const QString address = QStringLiteral("http://h/p?a=1&b=$(id);`id` x\ny");
        QVERIFY(resolver.start(address, 720));
        QVERIFY(resolver.isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 1, 10000);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!resolver.isRunning());
        // The signal carries the address as it was given to start(), so a receiver can match an
        // answer to its request.
        QCOMPARE(resolved.at(0).at(0).toString(), address);
        QCOMPARE(resolved.at(0).at(1).value<WebStream>().video, QString::fromUtf8(video));
        // Comparing with webStreamCommand ties the real process to the list checked in the slot
        // above; the blank, the line break and the $(id) must all arrive unchanged.
        QCOMPARE(standIn.arguments(), quorin::webStreamCommand(address, 720).arguments);
        QCOMPARE(standIn.starts().size(), 1);
    }

    // Any user of the machine can read a running program's command line: an address with a
    // password, or with a token as its user name, reaches yt-dlp on its standard input instead.
    void userInformationStaysOffTheCommandLine_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("secret");
        QTest::newRow("a token as the user name") << "https://ghp_T0KEN@h/watch?v=1" << "T0KEN";
        QTest::newRow("a user and a password") << "https://viewer:pa55@h/watch?v=1" << "pa55";
    }

    void userInformationStaysOffTheCommandLine()
    {
        QFETCH(QString, address);
        QFETCH(QString, secret);
        const quorin::WebStreamCommand command = quorin::webStreamCommand(address, 1080);
        for (const QString &argument : command.arguments)
            QVERIFY2(!argument.contains(secret), qPrintable(argument));
        QCOMPARE(command.arguments.mid(command.arguments.size() - 2), QStringList({"--batch-file", "-"}));
        QVERIFY(command.input.contains(secret.toUtf8()));
    }

    // Any user of the machine can read a running program's command line: an address with a
    // password reaches yt-dlp on its standard input instead, as one line.
    void aPasswordGoesOnStandardInput()
    {
        // The first cat reads until end of file, so the answer is printed only after the resolver
        // has closed the script's standard input.
        YtDlpStandIn standIn("cat > \"$HERE/input\"; cat \"$HERE/answer.json\"");
        QVERIFY(standIn.isValid());
        QVERIFY(standIn.writeFile(QStringLiteral("answer.json"), "{\"url\":\"" + video + "\"}"));
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        WebStreamResolver resolver;
        QSignalSpy resolved(&resolver, &WebStreamResolver::resolved);
        const QString address = QStringLiteral("https://viewer:s3cr%C3%A9t@h/p?q=a b\nc");
        QVERIFY(resolver.start(address, 720));
        QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 1, 10000);
        QCOMPARE(resolved.at(0).at(0).toString(), address);
        for (const QString &argument : standIn.arguments())
            QVERIFY2(!argument.contains(QLatin1String("s3cr")), qPrintable(argument));
        // These two take the place of "--" and the address: yt-dlp reads its addresses from
        // standard input, one per line.
        QCOMPARE(standIn.arguments().mid(standIn.arguments().size() - 2), QStringList({"--batch-file", "-"}));
        QFile input(standIn.path(QStringLiteral("input")));
        QVERIFY(input.open(QIODevice::ReadOnly));
        // Since a line break would split the address in two, it is sent as %0A and the blank as
        // %20. The existing %C3%A9 is left as it is and not encoded a second time, and one newline
        // ends the line.
        QCOMPARE(input.readAll(), QByteArray("https://viewer:s3cr%C3%A9t@h/p?q=a%20b%0Ac\n"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("problem");
        // Of the three lines on standard error, the one starting with "ERROR: " is picked and
        // loses that prefix. The escape character is removed from it, while the printable rest of
        // the colour code, "[31m", remains.
        QTest::newRow("its own error") << QByteArray(
            "echo 'WARNING: x' >&2; echo 'ERROR: Unsupported URL: \033[31mu' >&2; "
            "echo 'more' >&2; exit 1") << QStringLiteral("Unsupported URL: [31mu");
        // With nothing on standard error, the exit code is all there is to report.
        QTest::newRow("silent exit code") << QByteArray("exit 3") << QStringLiteral("it ended with exit code 3");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << QStringLiteral("it crashed");
        // The exit code is 0 in this row and the next, so here the failure comes from reading the
        // output.
        QTest::newRow("no JSON") << QByteArray("echo hello") << QStringLiteral("its answer is no JSON object");
        QTest::newRow("no stream") << QByteArray("echo '{\"url\":\"file:///x\"}'")
                                   << QStringLiteral("it gave no http(s) stream");
    }

    void failures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, problem);
        YtDlpStandIn standIn(body);
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        WebStreamResolver resolver;
        QSignalSpy resolved(&resolver, &WebStreamResolver::resolved);
        QSignalSpy failed(&resolver, &WebStreamResolver::failed);
        // The process does start, so start() returns true and the failure follows later through
        // the signal.
        QVERIFY(resolver.start(QStringLiteral("http://h/p"), 0));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(failed.at(0).at(1).toString(), problem);
        QCOMPARE(resolved.count(), 0);
        QVERIFY(!resolver.isRunning());
    }

    void withoutTheProgramNothingStarts()
    {
        QTemporaryDir empty;
        const PathOverride path(empty.path());
        QVERIFY(WebStreamResolver::program().isEmpty());
        WebStreamResolver resolver;
        QSignalSpy failed(&resolver, &WebStreamResolver::failed);
        // A missing program is reported through the return value alone; failed stays silent, so
        // callers have to check what start() returns.
        QVERIFY(!resolver.start(QStringLiteral("http://h/p"), 0));
        QVERIFY(!resolver.isRunning());
        QCOMPARE(failed.count(), 0);
    }

    // No process can be made (no descriptor left for its pipes): a plain failure, said by start()
    // itself, with or without a password for its standard input.
    void aStartThatCannotBeMadeIsAPlainFailure_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << QStringLiteral("http://h/p");
        QTest::newRow("with a password") << QStringLiteral("https://viewer:secret@h/p");
    }

    void aStartThatCannotBeMadeIsAPlainFailure()
    {
        QFETCH(QString, address);
        YtDlpStandIn standIn("cat \"$HERE/answer.json\"");
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        // Makes sure the program can be found, so that the refusal below comes from creating the
        // process and not from the lookup.
        QVERIFY(!WebStreamResolver::program().isEmpty());
        WebStreamResolver resolver;
        QSignalSpy resolved(&resolver, &WebStreamResolver::resolved);
        QSignalSpy failed(&resolver, &WebStreamResolver::failed);

        struct rlimit before = {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
        int lowestFree = 0;
        // F_GETFD gives -1 for a descriptor that is not open, so the loop stops at the first gap.
        while (::fcntl(lowestFree, F_GETFD) != -1)
            ++lowestFree;
        struct rlimit none = before;
        // The limit is one above the highest number that may be handed out. If 0 to 11 are open,
        // lowestFree is 12 and a limit of 12 leaves no number for a new descriptor, while those
        // already open keep working. Only the soft limit is lowered, so it can be raised again.
        none.rlim_cur = rlim_t(lowestFree);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &none), 0);
        const bool started = resolver.start(address, 0);
        // Restored before the checks, because a failing one returns at once and would leave the
        // rest of the run without descriptors.
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);

        QVERIFY(!started);
        QVERIFY(!resolver.isRunning());
        // Gives a signal that was queued or delayed time to show up before the counts are taken.
        QTest::qWait(100);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(resolved.count(), 0);
        QCOMPARE(standIn.starts().size(), 0);
    }

    // yt-dlp, and whatever it started, ends at the time limit, at cancel() and with the resolver.
    void endsTheProcessAndWhatItStarted_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("time limit") << QStringLiteral("time limit");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("asked again") << QStringLiteral("asked again");
        QTest::newRow("resolver's end") << QStringLiteral("end");
    }

    void endsTheProcessAndWhatItStarted()
    {
        QFETCH(QString, how);
        // The script starts a background sleep, writes down its process number and waits. That
        // gives two processes to end, the second of which the resolver did not start itself.
        YtDlpStandIn standIn("sleep 60 & echo $! > \"$HERE/child\"; wait");
        const PathOverride path(PathOverride::prepended(standIn.folder()));
        // Held by pointer so that the last row can destroy it in the middle of the test; the spies
        // are separate objects and their counts stay readable.
        auto resolver = std::make_unique<WebStreamResolver>();
        QSignalSpy resolved(resolver.get(), &WebStreamResolver::resolved);
        QSignalSpy failed(resolver.get(), &WebStreamResolver::failed);
        // The other rows get a minute, so the time limit cannot be what ends their processes.
        resolver->setTimeLimit(how == QLatin1String("time limit") ? 1000 : 60000);
        QVERIFY(resolver->start(QStringLiteral("http://h/p"), 0));
        // Returns 0 while the file is missing or still empty, so polling for a value above 0 waits
        // until the number has been written.
        const auto startedChild = [&standIn] {
            QFile file(standIn.path(QStringLiteral("child")));
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(startedChild() > 0, 10000);
        const qint64 pid = resolver->processId();
        // The process number noted by the script equals the resolver's, so no other process stands
        // between them.
        QCOMPARE(standIn.starts(), QList<qint64> {pid});
        // Read before anything is ended: the "asked again" row runs the script a second time,
        // which overwrites the file.
        const qint64 child = startedChild();
        QVERIFY(processExists(pid) && processExists(child));

        if (how == QLatin1String("time limit")) {
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
            QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("it found nothing within 1 s"));
        } else if (how == QLatin1String("cancel")) {
            resolver->cancel();
        } else if (how == QLatin1String("asked again")) {
            // A second start() while one is running replaces it. The first process must end
            // without a failed signal, as the count at the end shows.
            QVERIFY(resolver->start(QStringLiteral("http://h/q"), 0));
            QTRY_COMPARE_WITH_TIMEOUT(standIn.starts().size(), 2, 10000);
        } else {
            resolver.reset();
            QVERIFY(!processExists(pid)); // reaped at once
        }
        QTRY_VERIFY_WITH_TIMEOUT(!processExists(pid), 5000);
        // The sleep is a child of the script, not of this test, so its disappearance is polled for
        // and not expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(!processExists(child), 5000);
        QCOMPARE(resolved.count(), 0);
        // Only the time limit counts as a failure; cancelling, asking again and destroying the
        // resolver all end quietly.
        if (how != QLatin1String("time limit"))
            QCOMPARE(failed.count(), 0);
    }
};

// A QCoreApplication is enough here: processes, timers and signals need an event loop but no
// display.
QTEST_GUILESS_MAIN(TestWebStream)
#include "tst_webstream.moc"
