#include "engine/TimeTextParse.h"

#include <QtTest>

class TestTimeTextParse final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("ms");

        QTest::newRow("h:mm:ss") << "1:02:03" << true << qint64(3'723'000);
        QTest::newRow("mm:ss") << "12:30" << true << qint64(750'000);
        QTest::newRow("m:ss") << "2:05" << true << qint64(125'000);
        QTest::newRow("seconds") << "90" << true << qint64(90'000);
        QTest::newRow("zero") << "0" << true << qint64(0);
        QTest::newRow("minutes past 59 when first") << "75:00" << true << qint64(4'500'000);
        QTest::newRow("fraction of seconds") << "7.25" << true << qint64(7'250);
        QTest::newRow("fraction one digit") << "1:02:03.5" << true << qint64(3'723'500);
        QTest::newRow("milliseconds") << "0:00.040" << true << qint64(40);
        QTest::newRow("spaces around") << "  1:00 " << true << qint64(60'000);
        QTest::newRow("leading zeros") << "01:02:03" << true << qint64(3'723'000);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("spaces only") << "   " << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("unit suffix") << "90s" << false << qint64(0);
        QTest::newRow("negative") << "-5" << false << qint64(0);
        QTest::newRow("plus sign") << "+5" << false << qint64(0);
        QTest::newRow("seconds past 59 after a colon") << "1:60" << false << qint64(0);
        QTest::newRow("minutes past 59 after hours") << "1:60:00" << false << qint64(0);
        QTest::newRow("four fields") << "1:2:3:4" << false << qint64(0);
        QTest::newRow("empty field") << "1::3" << false << qint64(0);
        QTest::newRow("trailing colon") << "12:" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("four decimals") << "1.2345" << false << qint64(0);
        QTest::newRow("point without digits") << "5." << false << qint64(0);
        QTest::newRow("inner space") << "1: 30" << false << qint64(0);
        QTest::newRow("Arabic-Indic digits") << "\u0661\u0662" << false << qint64(0);
        QTest::newRow("longer than a week") << "169:00:00" << false << qint64(0);
        QTest::newRow("huge number") << "99999999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, ms);
        const quorin::ParsedTime parsed = quorin::parseTimeText(text);
        QCOMPARE(parsed.ok, ok);
        QCOMPARE(parsed.ms, ms);
        // A refusal always says why.
        QCOMPARE(parsed.error.isEmpty(), ok);
    }
};

QTEST_MAIN(TestTimeTextParse)
#include "tst_timetextparse.moc"
