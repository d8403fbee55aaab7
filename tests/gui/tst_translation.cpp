// The window in the desktop's language: German where the desktop asks for it, and every text as
// written in the code for a language without a translation (the C locale among them).
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "engine/VideoPlatform.h"
#include "i18n/Translations.h"
#include "window/controls/OpenAddressDialog.h"
#include "window/TForm2.h"
#include "window/controls/VideoNotice.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

QStringList menuTitles(const TForm2 &form)
{
    QStringList titles;
    for (const QAction *menu : form.menuBar()->actions())
        titles << menu->text();
    return titles;
}

struct Shown {
    QStringList menus;
    QString open, top, fullScreen, caption, dialogTitle, dialogLabel, openButton, notice;
};

// What a person sees of the window: its menus and caption, the open-address dialog and the
// notice over the video that a snapshot with nothing on screen brings.
Shown shownTexts()
{
    Shown shown;
    auto form = quorin::test::openWindow();
    if (!form)
        return shown;
    shown.menus = menuTitles(*form);
    shown.open = form->MenuItem2->text();
    shown.top = form->MenuItem12->text();
    shown.fullScreen = form->MenuItem14->text();
    shown.caption = form->windowTitle();
    form->OpenAddressItem->trigger();
    if (!QTest::qWaitFor([&form] { return form->OpenAddressDialog1 && form->OpenAddressDialog1->isVisible(); }))
        return shown;
    shown.dialogTitle = form->OpenAddressDialog1->windowTitle();
    shown.dialogLabel = form->OpenAddressDialog1->findChild<QLabel *>()->text();
    shown.openButton
        = form->OpenAddressDialog1->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->text();
    form->OpenAddressDialog1->reject();
    form->SnapshotItem->trigger();
    if (!QTest::qWaitFor([&form] { return !form->Notice1->text().isEmpty(); }, quorin::test::engineWaitMs))
        return shown;
    shown.notice = form->Notice1->text();
    return shown;
}

} // namespace

class TestTranslation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void germanDesktop()
    {
        QCOMPARE(QLocale::system().language(), QLocale::German);
        const quorin::Translations translations;
        QVERIFY(translations.ownTexts());
        const Shown shown = shownTexts();
        QCOMPARE(shown.menus, (QStringList {QStringLiteral("Datei"), QStringLiteral("Bearbeiten"),
            QStringLiteral("Fenster"), QStringLiteral("Leisten"), QStringLiteral("Video"), QStringLiteral("Audio"),
            QStringLiteral("Untertitel"), QStringLiteral("Kapitel")}));
        QCOMPARE(shown.open, QStringLiteral("Datei öffnen"));
        QCOMPARE(shown.top, QStringLiteral("Immer im Vordergrund"));
        QCOMPARE(shown.fullScreen, QStringLiteral("Vollbild"));
        QCOMPARE(shown.caption, QStringLiteral("kein Titel"));
        QCOMPARE(shown.dialogTitle, QStringLiteral("Adresse öffnen"));
        QCOMPARE(shown.dialogLabel, QStringLiteral("&Adresse:"));
        // Qt's own buttons speak German too: the install step brings Qt's translations, and the
        // package recommends them.
        const QString qtBase = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
        QVERIFY2(QFile::exists(qtBase), qPrintable(qtBase + QStringLiteral(" is missing (qt6-translations-l10n)")));
        QCOMPARE(shown.openButton, QStringLiteral("Öffnen"));
        QCOMPARE(shown.notice, QStringLiteral("Kein Schnappschuss: Es ist kein Video zu sehen."));
    }

    // A film's tracks in the German window: the engine's own names ("Track 1 - [German]") and the
    // menus' entries in German, the delay written as the desktop writes numbers.
    void germanTrackMenus()
    {
        const quorin::Translations translations;
        auto form = quorin::test::openWindow({quorin::test::fixture(QStringLiteral("tracks.mkv"))});
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->FmxPasLibVlcPlayer1->IsPlay(), quorin::test::engineWaitMs);
        const auto checkable = [](const QMenu *menu) {
            QStringList texts;
            for (const QAction *entry : menu->actions()) {
                if (entry->isCheckable())
                    texts << entry->text();
            }
            return texts;
        };
        QTRY_COMPARE_WITH_TIMEOUT(checkable(form->SubtitlesMenu).size(), 2, quorin::test::engineWaitMs);
        const QStringList subtitles = checkable(form->SubtitlesMenu);
        QCOMPARE(subtitles.at(0), QStringLiteral("Aus"));
        QVERIFY2(subtitles.at(1).startsWith(QLatin1String("Spur ")), qPrintable(subtitles.at(1)));
        QTRY_COMPARE_WITH_TIMEOUT(checkable(form->AudioMenu).size(), 2, quorin::test::engineWaitMs);
        for (const QString &audio : checkable(form->AudioMenu))
            QVERIFY2(!audio.contains(QLatin1String("Track")), qPrintable(audio));
        const auto entry = [&form](const char *name) { return form->findChild<QAction *>(QString::fromLatin1(name)); };
        QCOMPARE(entry("SubtitleDelay")->text(), QStringLiteral("Verzögerung: 0,0 s"));
        QCOMPARE(entry("SubtitleLater")->text(), QStringLiteral("0,1 s später"));
        entry("SubtitleLater")->trigger();
        QCOMPARE(entry("SubtitleDelay")->text(), QStringLiteral("Verzögerung: +0,1 s"));
    }

    // No translation of ours: neither ours nor Qt's is loaded, and the window is as written.
    void otherLanguagesAsWritten_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("fr_FR, not translated") << QLocale(QLocale::French, QLocale::France);
    }
    void otherLanguagesAsWritten()
    {
        QFETCH(QLocale, locale);
        const quorin::Translations translations(locale);
        QVERIFY(!translations.ownTexts());
        const Shown shown = shownTexts();
        QCOMPARE(shown.menus, (QStringList {QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Window"),
            QStringLiteral("Panel"), QStringLiteral("Video"), QStringLiteral("Audio"), QStringLiteral("Subtitles"), QStringLiteral("Chapters")}));
        QCOMPARE(shown.open, QStringLiteral("Open"));
        QCOMPARE(shown.top, QStringLiteral("Top"));
        QCOMPARE(shown.fullScreen, QStringLiteral("FullScreen"));
        QCOMPARE(shown.caption, QStringLiteral("no title"));
        QCOMPARE(shown.dialogTitle, QStringLiteral("Open address"));
        QCOMPARE(shown.dialogLabel, QStringLiteral("&Address:"));
        QCOMPARE(shown.openButton, QStringLiteral("Open"));
        QCOMPARE(shown.notice, QStringLiteral("No snapshot: there is no video on screen."));
    }
};

// The language is chosen as a German desktop session chooses it, before the application exists:
// the C locale that the other tests run under gives way here.
int main(int argc, char *argv[])
{
    const quorin::test::PrivateRuntimeFolder runtimeFolder;
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    qputenv("LANG", "de_DE.UTF-8");
    quorin::prepareVideoPlatform();
    QApplication app(argc, argv);
    TestTranslation testObject;
    return QTest::qExec(&testObject, argc, argv);
}

#include "tst_translation.moc"
