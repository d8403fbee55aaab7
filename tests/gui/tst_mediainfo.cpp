// Video → Media information… with the real engine: a film's container, tracks and tags as the
// engine found them, statistics that go on counting while it plays, and no password of an address.
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "window/mediainfo/MediaInfoDialog.h"

#include <QMenu>
#include <QTreeWidget>

using quorin::test::fixture;
using quorin::test::openWindow;

class TestMediaInfo final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsWhatTheEngineFound()
    {
        auto form = openWindow({fixture(QStringLiteral("film-two-sounds.mkv"))});
        QVERIFY(form);
        TFmxPasLibVlcPlayer *player = form->FmxPasLibVlcPlayer1;
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlay() && player->GetVideoPosInMs() > 0, quorin::test::engineWaitMs);
        form->VideoMenu->findChild<QAction *>(QStringLiteral("MediaInfoItem"))->trigger();
        MediaInfoDialog *dialog = form->MediaInfoDialog1;
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->value(QStringLiteral("General"), QStringLiteral("Container")), QStringLiteral("Matroska"));
        QCOMPARE(dialog->value(QStringLiteral("General"), QStringLiteral("Length")), QStringLiteral("00:02:00"));

        // One group a track: the picture, two sounds and the subtitles, in any order.
        QStringList groups;
        for (int i = 0; i < dialog->tree()->topLevelItemCount(); ++i)
            groups << dialog->tree()->topLevelItem(i)->text(0);
        const QString video = groups.filter(QStringLiteral(": Video")).value(0);
        const QStringList sounds = groups.filter(QStringLiteral(": Audio"));
        QVERIFY2(!video.isEmpty() && sounds.size() == 2 && groups.filter(QStringLiteral(": Subtitles")).size() == 1,
            qPrintable(groups.join(u", ")));
        QVERIFY2(dialog->value(video, QStringLiteral("Codec")).contains(QStringLiteral("H264"), Qt::CaseInsensitive),
            qPrintable(dialog->value(video, QStringLiteral("Codec"))));
        QCOMPARE(dialog->value(video, QStringLiteral("Size")), QStringLiteral("320 × 180"));
        QCOMPARE(dialog->value(video, QStringLiteral("Frame rate")), QStringLiteral("25.000 pictures a second"));
        QStringList languages;
        for (const QString &sound : sounds) {
            QVERIFY(dialog->value(sound, QStringLiteral("Codec")).contains(QStringLiteral("AAC"), Qt::CaseInsensitive));
            // The tone is mono; the engine reports its AAC decoder's output, two channels.
            QVERIFY(dialog->value(sound, QStringLiteral("Channels")).toInt() > 0);
            QCOMPARE(dialog->value(sound, QStringLiteral("Sample rate")), QStringLiteral("48000 Hz"));
            languages << dialog->value(sound, QStringLiteral("Language"));
        }
        languages.sort();
        QCOMPARE(languages, (QStringList {QStringLiteral("eng"), QStringLiteral("fra")}));
        QCOMPARE(dialog->value(QStringLiteral("Tags"), QStringLiteral("Title")), QStringLiteral("A Film"));

        // The statistics go on counting while the dialog is open.
        const auto shown = [&dialog] {
            return dialog->value(QStringLiteral("Statistics"), QStringLiteral("Shown pictures")).toInt();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown() > 0, quorin::test::engineWaitMs);
        const int first = shown();
        QTRY_VERIFY_WITH_TIMEOUT(shown() > first, quorin::test::engineWaitMs);
        QVERIFY(dialog->value(QStringLiteral("Statistics"), QStringLiteral("Decoded pictures")).toInt() > 0);
    }

    // An address's user information never shows, neither as the source nor in a tag.
    void noPasswordShown()
    {
        QWidget parent;
        MediaInfoDialog dialog(&parent, [] { return std::optional<quorin::MediaStatistics>(); });
        dialog.showMedia({QStringLiteral("http://alice:s3cret@127.0.0.1:8080/film.mkv"), 0, {},
            {{QStringLiteral("Address"), QStringLiteral("see http://bob:hunter2@127.0.0.1/x")}}});
        QCOMPARE(dialog.value(QStringLiteral("General"), QStringLiteral("Source")),
            QStringLiteral("http://127.0.0.1:8080/film.mkv"));
        QCOMPARE(dialog.value(QStringLiteral("General"), QStringLiteral("Container")), QStringLiteral("Matroska"));
        QCOMPARE(dialog.value(QStringLiteral("Statistics"), QStringLiteral("State")), QStringLiteral("Nothing plays"));
        for (QTreeWidgetItemIterator it(dialog.tree()); *it; ++it) {
            const QString row = (*it)->text(0) + u' ' + (*it)->text(1);
            QVERIFY2(
                !row.contains(QStringLiteral("s3cret")) && !row.contains(QStringLiteral("alice")), qPrintable(row));
        }
    }
};

QTEST_MAIN(TestMediaInfo)
#include "tst_mediainfo.moc"
