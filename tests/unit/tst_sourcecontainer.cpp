// A source's container told by its first bytes, wherever it comes from: MPEG-TS by its sync bytes,
// MP4 by its first box (whichever box that is), Matroska by its header, whatever the name says.
#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "thumbnails/SourceContainer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using quorin::SourceContainer;
using quorin::test::fixture;

Q_DECLARE_METATYPE(SourceContainer)

namespace {

QByteArray contentsOf(const QString &name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An MP4 whose first box is not `ftyp`, as older QuickTime files and some cameras write them: the
// same file with its `ftyp` box cut off, then behind a `wide` or a `free` box if asked.
QByteArray mp4Without(const QByteArray &mp4, const QByteArray &firstBox)
{
    const quint32 ftypSize = (quint32(quint8(mp4[0])) << 24) | (quint32(quint8(mp4[1])) << 16)
        | (quint32(quint8(mp4[2])) << 8) | quint32(quint8(mp4[3]));
    const QByteArray rest = mp4.mid(ftypSize);
    return firstBox.isEmpty() ? rest : QByteArray("\0\0\0\x08", 4) + firstBox + rest;
}

} // namespace

class TestSourceContainer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstBytesSayIt_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<SourceContainer>("container");
        const QByteArray mp4 = contentsOf(QStringLiteral("tenths.mp4"));
        QVERIFY(mp4.mid(4, 4) == "ftyp");
        QTest::newRow("MP4") << mp4.left(1024) << SourceContainer::Mp4;
        QTest::newRow("MP4, the movie first") << mp4Without(mp4, {}).left(1024) << SourceContainer::Mp4;
        QTest::newRow("MP4, a wide box first") << mp4Without(mp4, "wide").left(1024) << SourceContainer::Mp4;
        QTest::newRow("MP4, a free box first") << mp4Without(mp4, "free").left(1024) << SourceContainer::Mp4;
        QTest::newRow("MP4, a skip box first") << mp4Without(mp4, "skip").left(1024) << SourceContainer::Mp4;
        QTest::newRow("MP4, its data first") << QByteArray("\0\0\x10\0mdat", 8) + QByteArray(1016, '\0')
                                             << SourceContainer::Mp4;
        QTest::newRow("Matroska") << contentsOf(QStringLiteral("tenths.mkv")).left(1024) << SourceContainer::Matroska;
        QTest::newRow("WebM") << contentsOf(QStringLiteral("tenths.webm")).left(1024) << SourceContainer::Matroska;
        QTest::newRow("MPEG-TS") << contentsOf(QStringLiteral("tenths.ts")).left(1024) << SourceContainer::MpegTs;
        QByteArray m2ts(1024, '\0');
        for (int at = 4; at < m2ts.size(); at += 192)
            m2ts[at] = 0x47;
        QTest::newRow("M2TS (192-byte packets)") << m2ts << SourceContainer::MpegTs;
        QTest::newRow("AVI") << contentsOf(QStringLiteral("tenths.avi")).left(1024) << SourceContainer::Other;
        QTest::newRow("Ogg") << contentsOf(QStringLiteral("tenths.ogv")).left(1024) << SourceContainer::Other;
        QByteArray oneSync(1024, 'x');
        oneSync[0] = 0x47;
        QTest::newRow("a G, then text") << oneSync << SourceContainer::Other;
        QTest::newRow("nothing") << QByteArray() << SourceContainer::Other;
    }

    void theFirstBytesSayIt()
    {
        QFETCH(QByteArray, head);
        QFETCH(SourceContainer, container);
        QVERIFY(!QByteArray(QTest::currentDataTag()).startsWith("MP4") || head.size() == 1024);
        QCOMPARE(quorin::containerOfHead(head), container);
    }

    // Whatever the name says, and however the file is reached: a local file, or an address of a
    // server that answers with the whole file (no ranges), named or not.
    void theContentsWinOverTheName_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<QString>("servedAs");
        QTest::addColumn<bool>("overHttp");
        QTest::addColumn<bool>("withoutFtyp");
        QTest::addColumn<SourceContainer>("container");
        QTest::newRow("MPEG-TS named .mpg") << "tenths.ts" << "recording.mpg" << false << false << SourceContainer::MpegTs;
        QTest::newRow("MPEG-TS without an extension") << "tenths.ts" << "recording" << false << false
                                                     << SourceContainer::MpegTs;
        QTest::newRow("MPEG-TS with # in its name") << "tenths.ts" << "Episode #3.ts" << false << false
                                                   << SourceContainer::MpegTs;
        QTest::newRow("MP4 named .ts") << "tenths.mp4" << "film.ts" << false << false << SourceContainer::Mp4;
        QTest::newRow("MP4 without ftyp") << "tenths.mp4" << "film.mp4" << false << true << SourceContainer::Mp4;
        QTest::newRow("MPEG-TS address without an extension") << "tenths.ts" << "recording" << true << false
                                                              << SourceContainer::MpegTs;
        QTest::newRow("MP4 address without ftyp") << "tenths.mp4" << "film.bin" << true << true << SourceContainer::Mp4;
        QTest::newRow("Matroska address named .mp4") << "tenths.mkv" << "film.mp4" << true << false
                                                    << SourceContainer::Matroska;
    }

    void theContentsWinOverTheName()
    {
        QFETCH(QString, fixtureName);
        QFETCH(QString, servedAs);
        QFETCH(bool, overHttp);
        QFETCH(bool, withoutFtyp);
        QFETCH(SourceContainer, container);
        QByteArray contents = contentsOf(fixtureName);
        QVERIFY(!contents.isEmpty());
        if (withoutFtyp)
            contents = mp4Without(contents, {});
        QString source;
        QTemporaryDir folder;
        quorin::test::LoopbackHttpServer server;
        if (overHttp) {
            server.serve(QLatin1Char('/') + servedAs, contents, "application/octet-stream");
            source = server.url(QLatin1Char('/') + servedAs);
        } else {
            source = folder.filePath(servedAs);
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        }
        QCOMPARE(quorin::containerOf(source), container);
        // Asked of a file:// address, a local file is read all the same.
        if (!overHttp)
            QCOMPARE(quorin::containerOf(QUrl::fromLocalFile(source).toString()), container);
    }

    // An address that gives nothing (nobody answers, a missing page) is known by its name alone.
    void anAddressWithoutBytesGoesByItsName()
    {
        quorin::test::LoopbackHttpServer server;
        QCOMPARE(quorin::containerOf(server.url(QStringLiteral("/missing.ts"))), SourceContainer::MpegTs);
        QCOMPARE(quorin::containerOf(QStringLiteral("http://127.0.0.1:1/film.mkv")), SourceContainer::Matroska);
        QCOMPARE(quorin::containerOf(QStringLiteral("http://127.0.0.1:1/film")), SourceContainer::Other);
    }
};

QUORIN_TEST_MAIN(TestSourceContainer)
#include "tst_sourcecontainer.moc"
