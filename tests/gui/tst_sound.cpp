// The Audio menu's sound entries with the real engine: the volume the engine plays at with a
// boost, the equalizer's presets and the output device, and the entries kept when the tracks are
// listed anew. (The tests' sound card is a silent one: what is heard is not measured here.)
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "engine/SoundControls.h"
#include "window/controls/TComboTrackBar.h"
#include "window/sound/SoundChoices.h"

#include <QMenu>

using quorin::test::fixture;
using quorin::test::openWindow;

namespace {

QAction *entryNamed(const QMenu *menu, const QString &name)
{
    return menu->findChild<QAction *>(name);
}

} // namespace

class TestSound final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The engine plays at the volume control's value times the boost; the control keeps 0-100.
    void boostMultipliesTheVolume_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("boost");
        QTest::addColumn<int>("engine");
        QTest::newRow("no boost") << 100 << 100 << 100;
        QTest::newRow("full, doubled") << 100 << 200 << 200;
        QTest::newRow("half, doubled") << 50 << 200 << 100;
        QTest::newRow("80 at 150 %") << 80 << 150 << 120;
        QTest::newRow("30 at 125 %, rounded") << 30 << 125 << 38;
        QTest::newRow("silent stays silent") << 0 << 200 << 0;
        QTest::newRow("back to no boost") << 70 << 100 << 70;
    }
    void boostMultipliesTheVolume()
    {
        QFETCH(int, volume);
        QFETCH(int, boost);
        QFETCH(int, engine);
        TForm2 *form = playing();
        QVERIFY(form);
        entryNamed(form->findChild<QMenu *>(QStringLiteral("BoostMenu")), QStringLiteral("Boost%1").arg(boost))
            ->trigger();
        form->ComboTrackBar1->setValue(volume);
        QCOMPARE(form->ComboTrackBar1->Value(), double(volume));
        QTRY_COMPARE(libvlc_audio_get_volume(form->FmxPasLibVlcPlayer1->PlayerHandle()), engine);
    }

    // The track list is made anew for each media: the sound entries stay under it, with their
    // choices checked.
    void entriesStayUnderTheTracks()
    {
        TForm2 *form = playing();
        QVERIFY(form);
        QMenu *equalizer = form->findChild<QMenu *>(QStringLiteral("EqualizerMenu"));
        const QStringList presets = quorin::equalizerPresets();
        QVERIFY(presets.size() >= 10);
        QVERIFY(presets.contains(QStringLiteral("Rock")));
        QAction *rock
            = entryNamed(equalizer, QStringLiteral("Equalizer%1").arg(presets.indexOf(QStringLiteral("Rock"))));
        QVERIFY(rock);
        QCOMPARE(rock->text(), QStringLiteral("Rock"));
        rock->trigger();

        form->filename = fixture(QStringLiteral("tracks.mkv"));
        form->PlayFilename();
        QTRY_VERIFY_WITH_TIMEOUT(
            quorin::test::currentMrl(form->FmxPasLibVlcPlayer1->PlayerHandle()).endsWith(QLatin1String("tracks.mkv")),
            quorin::test::engineWaitMs);
        // Its two sound tracks listed, then the sound entries.
        QTRY_VERIFY_WITH_TIMEOUT(
            form->AudioMenu->actions().size() > 4 && form->AudioMenu->actions().first()->isCheckable(),
            quorin::test::engineWaitMs);
        const QList<QAction *> entries = form->AudioMenu->actions();
        QCOMPARE(entries.at(entries.size() - 3)->menu(), form->findChild<QMenu *>(QStringLiteral("BoostMenu")));
        QCOMPARE(entries.at(entries.size() - 2)->menu(), equalizer);
        QVERIFY(rock->isChecked());
        QVERIFY(
            entryNamed(form->findChild<QMenu *>(QStringLiteral("BoostMenu")), QStringLiteral("Boost100"))->isChecked());
    }

    // The devices are read as the menu opens; the one chosen is where the engine sends the sound.
    void outputDeviceChosenWhilePlaying()
    {
        TForm2 *form = playing();
        QVERIFY(form);
        QMenu *devices = form->findChild<QMenu *>(QStringLiteral("DeviceMenu"));
        const QList<quorin::AudioDevice> offered = quorin::audioDevices(form->FmxPasLibVlcPlayer1->PlayerHandle());
        QMetaObject::invokeMethod(devices, "aboutToShow");
        QStringList listed;
        for (const QAction *entry : devices->actions())
            listed << entry->text();
        if (offered.isEmpty()) {
            QCOMPARE(listed, QStringList {QStringLiteral("No device to choose")});
            QSKIP("the engine's output offers no device here");
        }
        QStringList expected;
        for (const quorin::AudioDevice &device : offered)
            expected << device.description;
        QCOMPARE(listed, expected);
        devices->actions().constLast()->trigger();
        QTRY_COMPARE(quorin::currentAudioDevice(form->FmxPasLibVlcPlayer1->PlayerHandle()), offered.constLast().id);
        QVERIFY(form->FmxPasLibVlcPlayer1->IsPlay());
    }

    void cleanupTestCase() { m_form.reset(); }

private:
    // One window playing a film with sound, for every case.
    TForm2 *playing()
    {
        if (!m_form) {
            m_form = openWindow({fixture(QStringLiteral("film.mkv"))});
            if (!m_form)
                return nullptr;
        }
        if (!QTest::qWaitFor([this] { return m_form->FmxPasLibVlcPlayer1->IsPlay(); }, quorin::test::engineWaitMs))
            return nullptr;
        return m_form.get();
    }

    std::unique_ptr<TForm2> m_form;
};

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
