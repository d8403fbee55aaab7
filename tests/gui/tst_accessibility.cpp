// What a screen reader announces and what a resting pointer shows for the window's controls.
#include "TestSupport.h"
#include "window/TForm2.h"
#include "window/controls/TComboTrackBar.h"
#include "window/controls/TSwitch.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSpinBox>

#include <memory>

namespace {

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

// The name given to the widget, or else the one it reads out by itself (a label's text).
QString nameOf(QWidget *widget)
{
    return widget->accessibleName().isEmpty() ? accessibleText(widget, QAccessible::Name) : widget->accessibleName();
}

} // namespace

class TestAccessibility final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm2> m_form;

    QWidget *component(const QString &name) const
    {
        if (name == QLatin1String("ComboTrackBar1.editor"))
            return m_form->ComboTrackBar1->editor();
        return m_form->findChild<QWidget *>(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_form = std::make_unique<TForm2>(QStringList {QStringLiteral("quorin")});
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanupTestCase() { m_form.reset(); }

    // With the strip beside it, at the designed size and larger, no control of the panel is cut
    // off: each one's extent, as a screen reader reports it, lies inside the visible panel.
    void stripLeavesEveryPanelControlWhole_data()
    {
        QTest::addColumn<int>("extraWidth");
        QTest::newRow("designed size") << 0;
        QTest::newRow("larger") << 300;
    }

    void stripLeavesEveryPanelControlWhole()
    {
        QFETCH(int, extraWidth);
        const QSize designed = m_form->size();
        m_form->resize(designed.width() + extraWidth, designed.height());
        m_form->Action3->Execute(); // the strip
        QVERIFY(m_form->ListView1->isVisible());
        QWidget *panel = m_form->Panel1;
        QTRY_VERIFY(panel->width() <= m_form->width() - m_form->ListView1->width());
        QAccessibleInterface *panelFace = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(panelFace);
        const QRect visible = panelFace->rect();
        const QList<QWidget *> controls = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QVERIFY(controls.contains(m_form->ComboTrackBar1));
        for (QWidget *control : controls) {
            if (!control->isVisible())
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face);
            QVERIFY2(visible.contains(face->rect()), qPrintable(control->objectName()));
            // and no control covers another
            for (QWidget *other : controls) {
                if (other != control && other->isVisible() && !other->geometry().isEmpty())
                    QVERIFY2(!other->geometry().intersects(control->geometry()),
                        qPrintable(control->objectName() + u' ' + other->objectName()));
            }
        }
        m_form->Action3->Execute();
        m_form->resize(designed);
    }

    // The Repeat switch shows its state plainly: the knob stands out from the track, on and off,
    // in a light and in a dark palette.
    void repeatSwitchShowsItsState_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("on");
        QTest::newRow("light, off") << false << false;
        QTest::newRow("light, on") << false << true;
        QTest::newRow("dark, off") << true << false;
        QTest::newRow("dark, on") << true << true;
    }

    void repeatSwitchShowsItsState()
    {
        QFETCH(bool, dark);
        QFETCH(bool, on);
        TSwitch control;
        QPalette palette = control.palette();
        if (dark) {
            palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
            palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
            palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
            palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        } else {
            palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
            palette.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
            palette.setColor(QPalette::Light, QColor(0xff, 0xff, 0xff));
        }
        control.setPalette(palette);
        control.resize(49, 27);
        control.setIsChecked(on);
        const QImage image = control.grab().toImage();
        // The knob's centre, and the track beside it on the other side.
        const int middle = image.height() / 2;
        const int knobX = on ? image.width() - 2 - 2 - 9 : 2 + 2 + 9;
        const int trackX = on ? 2 + 8 : image.width() - 2 - 8;
        const QColor knob = image.pixelColor(knobX * image.devicePixelRatio(), middle);
        const QColor track = image.pixelColor(trackX * image.devicePixelRatio(), middle);
        const int difference = qAbs(knob.red() - track.red()) + qAbs(knob.green() - track.green())
            + qAbs(knob.blue() - track.blue());
        QVERIFY2(difference > 150, qPrintable(QStringLiteral("knob %1, track %2").arg(knob.name(), track.name())));
    }

    void namesAndToolTips_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("toolTip");
        const auto row
            = [](const char *tag, const QString &component, const QString &name, const QString &description,
                  const QString &toolTip) { QTest::newRow(tag) << component << name << description << toolTip; };
        // The time labels are read out as what they show, with what they are as the description.
        row("elapsed", "Label1", "- -  :  - -", "Elapsed time", "Elapsed time");
        row("total", "Label2", "- -  :  - -", "Total time", "Total time");
        row("volume caption", "Label3", "Volume", {}, {});
        row("seek bar", "TrackBar1", "Position", {}, "Position: click or drag to seek");
        row("play/pause", "SpeedButton2", "Play or pause", {}, "Play or pause");
        row("back", "SpeedButton3", "Back 10 seconds", {}, "Back 10 seconds");
        row("forward", "SpeedButton4", "Forward 10 seconds", {}, "Forward 10 seconds");
        row("repeat", "Switch1", "Repeat", "off", "Repeat");
        row("speed", "ComboBox1", "Speed", {}, "Playback speed");
        row("volume", "ComboTrackBar1", "Volume", {}, "Volume");
        row("volume box", "ComboTrackBar1.editor", "Volume", {}, {});
        row("strip", "ListView1", "Thumbnails", {}, "Select a snapshot to seek there");
        row("control panel", "Panel1", "Controls", {}, {});
        row("video", "FmxPasLibVlcPlayer1", "Video",
            "Click to play or pause, double click to maximize or restore, drag to move the window, right click for "
            "the menu",
            {});
    }

    void namesAndToolTips()
    {
        QFETCH(QString, component);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, toolTip);
        QWidget *widget = this->component(component);
        QVERIFY(widget);
        QCOMPARE(nameOf(widget), name);
        QCOMPARE(widget->accessibleDescription(), description);
        QCOMPARE(widget->toolTip(), toolTip);
    }

    // A control added later without a name is caught here: whatever takes the keyboard focus or a
    // click must be announced by name (Qt's own inner parts, "qt_" by name, speak for their owner).
    void everyControlHasAName()
    {
        QStringList unnamed;
        for (QWidget *widget : m_form->findChildren<QWidget *>()) {
            const bool control = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(widget);
            if (control && widget->window() == m_form.get() && !widget->objectName().startsWith(QLatin1String("qt_"))
                && nameOf(widget).trimmed().isEmpty())
                unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                        + widget->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

QUORIN_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
