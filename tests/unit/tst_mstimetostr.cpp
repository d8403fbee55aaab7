#include "engine/MsTimeToStr.h"

#include <QtTest>

class TestMsTimeToStr final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");

        const QString window = QStringLiteral("hh:mm:ss");
        QTest::newRow("zero") << qint64(0) << window << QStringLiteral("00:00:00");
        QTest::newRow("negative counts as zero") << qint64(-1) << window << QStringLiteral("00:00:00");
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << window << QStringLiteral("00:00:00");
        QTest::newRow("1h 2m 3s") << qint64(3'723'000) << window << QStringLiteral("01:02:03");
        QTest::newRow("one hour is not zero") << qint64(3'600'000) << window << QStringLiteral("01:00:00");
        QTest::newRow("59:59 boundary") << qint64(3'599'999) << window << QStringLiteral("00:59:59");
        QTest::newRow("hours wrap at 24 without days") << qint64(90'061'000) << window << QStringLiteral("01:01:01");
        QTest::newRow("23:59:59") << qint64(86'399'000) << window << QStringLiteral("23:59:59");
        QTest::newRow("days shown") << qint64(90'061'000) << QStringLiteral("dd hh") << QStringLiteral("01 01");
        QTest::newRow("hundred days") << qint64(100) * 86'400'000 << QStringLiteral("dd") << QStringLiteral("100");
        QTest::newRow("milliseconds 3 digits") << qint64(1'005) << QStringLiteral("ss.ms") << QStringLiteral("01.005");
        QTest::newRow("milliseconds 2 digits") << qint64(1'050) << QStringLiteral("ss.ms") << QStringLiteral("01.050");
        QTest::newRow("milliseconds full") << qint64(1'999) << QStringLiteral("ss.ms") << QStringLiteral("01.999");
        QTest::newRow("tokens in any case") << qint64(3'723'000) << QStringLiteral("HH:Mm:sS") << QStringLiteral("01:02:03");
        QTest::newRow("every occurrence") << qint64(62'000) << QStringLiteral("mm mm ss ss")
                                          << QStringLiteral("01 01 02 02");
        QTest::newRow("other text kept") << qint64(0) << QStringLiteral("at hh!") << QStringLiteral("at 00!");
        QTest::newRow("empty pattern") << qint64(5'000) << QString() << QString();
        QTest::newRow("largest time") << std::numeric_limits<qint64>::max() << window << QStringLiteral("07:12:55");
    }

    void format()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(MsTimeToStr(ms, pattern), expected);
    }
};

QTEST_GUILESS_MAIN(TestMsTimeToStr)
#include "tst_mstimetostr.moc"
