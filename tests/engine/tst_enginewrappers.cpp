/*
 * Tests how the engine wrapper gathers options and starts libvlc, and how the media wrapper turns
 * a path or an address into libvlc media. Each test builds a TPasLibVlc of its own, so options and
 * handles do not carry over. The media tests read the address back from libvlc and compare it;
 * nothing is played. A null Handle() or MD() is the sign of failure.
 */
#include "engine/PasLibVlc.h"
#include "engine/PasLibVlcMedia.h"
#include "TestSupport.h"

#include <QTemporaryDir>

namespace {

// libvlc allocates the text, so it is copied and then freed with libvlc's own function.
QString mediaMrl(const TPasLibVlcMedia &media)
{
    if (!media.MD())
        return {};
    char *text = libvlc_media_get_mrl(media.MD());
    const QString mrl = QString::fromUtf8(text);
    libvlc_free(text);
    return mrl;
}

} // namespace

class TestEngineWrappers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionsSkipEmptyAndRepeated()
    {
        TPasLibVlc vlc;
        vlc.AddOption(QStringLiteral("--quiet"));
        vlc.AddOption(QString());
        vlc.AddOption(QStringLiteral("--vout=dummy"));
        vlc.AddOption(QStringLiteral("--quiet"));
        // The first of the repeated options keeps its place.
        QCOMPARE(vlc.Options(), QStringList({QStringLiteral("--quiet"), QStringLiteral("--vout=dummy")}));
    }

    void handleStartsOnceAndIsKept()
    {
        TPasLibVlc vlc;
        // An option that repeats a standard argument is left out rather than passed twice.
        vlc.AddOption(TPasLibVlc::standardArguments().constFirst());
        libvlc_instance_t *first = vlc.Handle();
        QVERIFY(first);
        QCOMPARE(vlc.Handle(), first);
    }

    void handleIsNullWhenTheEngineCannotStart()
    {
        TPasLibVlc vlc;
        vlc.AddOption(QStringLiteral("--an-option-the-engine-does-not-know"));
        QCOMPARE(vlc.Handle(), nullptr);
        // Asked again to check that a failed start still gives null on the next call.
        QCOMPARE(vlc.Handle(), nullptr);

        // Media must come out null, not crash, both with an engine that failed to start and with
        // none at all.
        const TPasLibVlcMedia media(&vlc, quorin::test::fixture(QStringLiteral("video.mp4")));
        QCOMPARE(media.MD(), nullptr);
        const TPasLibVlcMedia noEngine(nullptr, quorin::test::fixture(QStringLiteral("video.mp4")));
        QCOMPARE(noEngine.MD(), nullptr);
    }

    // Paths must come back as file addresses and addresses unchanged. The media is only created,
    // not opened, so the missing file and the address need nothing behind them.
    void mediaKind_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expectedMrl");

        const QString video = quorin::test::fixture(QStringLiteral("video.mp4"));
        QTest::newRow("existing file is a path") << video << QUrl::fromLocalFile(video).toString(QUrl::FullyEncoded);
        QTest::newRow("address is a location") << QStringLiteral("http://127.0.0.1:9/x.mp4")
                                               << QStringLiteral("http://127.0.0.1:9/x.mp4");
        QTest::newRow("missing file is a path") << QStringLiteral("/no/such/file.mp4")
                                                << QStringLiteral("file:///no/such/file.mp4");
        QTest::newRow("a folder is a path") << QStringLiteral(QUORIN_FIXTURE_DIR)
                                            << QUrl::fromLocalFile(QStringLiteral(QUORIN_FIXTURE_DIR)).toString();
        QTest::newRow("file address is a location") << QStringLiteral("file:///no/such/file.mp4")
                                                    << QStringLiteral("file:///no/such/file.mp4");
    }

    void mediaKind()
    {
        QFETCH(QString, source);
        QFETCH(QString, expectedMrl);
        TPasLibVlc vlc;
        // Declared after the engine, so it is destroyed before it.
        const TPasLibVlcMedia media(&vlc, source);
        QVERIFY(media.MD());
        QCOMPARE(mediaMrl(media), expectedMrl);
    }

    void pathWithUnicodeAndBlanks()
    {
        QTemporaryDir dir;
        // Blanks, accents and "#" all need escaping in an address. A bare "#" would begin a
        // fragment, and toLocalFile() would then stop before "1.mp4".
        const QString path = dir.filePath(QStringLiteral("ton été #1.mp4"));
        QVERIFY(QFile::copy(quorin::test::fixture(QStringLiteral("video.mp4")), path));
        TPasLibVlc vlc;
        const TPasLibVlcMedia media(&vlc, path);
        QCOMPARE(QUrl(mediaMrl(media)).toLocalFile(), path);
    }
};

QUORIN_TEST_MAIN(TestEngineWrappers)
#include "tst_enginewrappers.moc"
