/*
 * Builds two menus of exclusive choices and turns the picked ones into media options. Both are
 * filled by addChoices; picking another entry stores its value and calls the owner's callback, and
 * options() reads the stored values. An empty value stands for the automatic choice throughout: it
 * is checked at the start, gets its own object name and adds no option.
 */
#include "window/creation/CreationChoices.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include <utility>

namespace {

struct Choice {
    QString value;
    // The untranslated text; addChoices looks up its translation when it makes the entry, so a
    // translator has to be installed by then.
    const char *label;
};

// Fills `menu` with one checkable entry a choice, the first checked; `chosen` gets the value.
void addChoices(
    QMenu *menu, const QString &name, const QList<Choice> &choices, const std::function<void(const QString &)> &chosen)
{
    // Exclusive by default: checking one entry clears the one checked before.
    auto *group = new QActionGroup(menu);
    for (const Choice &choice : choices) {
        QAction *entry = menu->addAction(QCoreApplication::translate("CreationChoices", choice.label));
        // The names come out as EncodingUTF-8 or, for the empty value, EncodingAuto.
        entry->setObjectName(name + (choice.value.isEmpty() ? QStringLiteral("Auto") : choice.value));
        entry->setCheckable(true);
        entry->setChecked(choice.value.isEmpty());
        entry->setActionGroup(group);
        // triggered comes from picking an entry, not from setChecked above, so `chosen` is not
        // called while the menu is filled.
        QObject::connect(entry, &QAction::triggered, menu, [chosen, value = choice.value] { chosen(value); });
    }
}

} // namespace

// The same twelve names, in the same order, as in the constructor's table, which has the automatic
// entry besides. One added here needs its row there to be offered in the menu.
const QStringList &CreationChoices::encodings()
{
    static const QStringList names
        = {QStringLiteral("UTF-8"), QStringLiteral("Windows-1252"), QStringLiteral("ISO-8859-2"),
            QStringLiteral("Windows-1250"), QStringLiteral("Windows-1251"), QStringLiteral("Windows-1253"),
            QStringLiteral("Windows-1254"), QStringLiteral("Windows-1255"), QStringLiteral("Windows-1256"),
            QStringLiteral("GB18030"), QStringLiteral("Shift_JIS"), QStringLiteral("EUC-KR")};
    return names;
}

CreationChoices::CreationChoices(QMenu *video, QWidget *owner, std::function<void()> changed)
    : m_changed(std::move(changed))
    , m_encodingMenu(new QMenu(QCoreApplication::translate("CreationChoices", "Text encoding"), owner))
    , m_decodingMenu(video->addMenu(QCoreApplication::translate("CreationChoices", "Hardware decoding")))
{
    m_encodingMenu->setObjectName(QStringLiteral("EncodingMenu"));
    const QList<Choice> encodings = {{QString(), QT_TRANSLATE_NOOP("CreationChoices", "Automatic")},
        {QStringLiteral("UTF-8"), QT_TRANSLATE_NOOP("CreationChoices", "Unicode (UTF-8)")},
        {QStringLiteral("Windows-1252"), QT_TRANSLATE_NOOP("CreationChoices", "Western (Windows-1252)")},
        {QStringLiteral("ISO-8859-2"), QT_TRANSLATE_NOOP("CreationChoices", "Central European (ISO-8859-2)")},
        {QStringLiteral("Windows-1250"), QT_TRANSLATE_NOOP("CreationChoices", "Central European (Windows-1250)")},
        {QStringLiteral("Windows-1251"), QT_TRANSLATE_NOOP("CreationChoices", "Cyrillic (Windows-1251)")},
        {QStringLiteral("Windows-1253"), QT_TRANSLATE_NOOP("CreationChoices", "Greek (Windows-1253)")},
        {QStringLiteral("Windows-1254"), QT_TRANSLATE_NOOP("CreationChoices", "Turkish (Windows-1254)")},
        {QStringLiteral("Windows-1255"), QT_TRANSLATE_NOOP("CreationChoices", "Hebrew (Windows-1255)")},
        {QStringLiteral("Windows-1256"), QT_TRANSLATE_NOOP("CreationChoices", "Arabic (Windows-1256)")},
        {QStringLiteral("GB18030"), QT_TRANSLATE_NOOP("CreationChoices", "Chinese (GB18030)")},
        {QStringLiteral("Shift_JIS"), QT_TRANSLATE_NOOP("CreationChoices", "Japanese (Shift_JIS)")},
        {QStringLiteral("EUC-KR"), QT_TRANSLATE_NOOP("CreationChoices", "Korean (EUC-KR)")}};
    // The handler holds `this`, so this object has to be alive whenever an entry is picked.
    // Picking the checked entry again triggers it too; the comparison keeps that from calling
    // m_changed for nothing.
    addChoices(m_encodingMenu, QStringLiteral("Encoding"), encodings, [this](const QString &value) {
        if (value == m_encoding)
            return;
        // Stored first, so that a callback which asks options() gets the new choice.
        m_encoding = value;
        m_changed();
    });

    m_decodingMenu->setObjectName(QStringLiteral("DecodingMenu"));
    // The engine's names of its decoding modules; "any" (its default) tries each and falls back
    // to the processor.
    const QList<Choice> decoding = {{QString(), QT_TRANSLATE_NOOP("CreationChoices", "Automatic")},
        {QStringLiteral("none"), QT_TRANSLATE_NOOP("CreationChoices", "Off")},
        {QStringLiteral("vaapi"), QT_TRANSLATE_NOOP("CreationChoices", "VA-API")},
        {QStringLiteral("vdpau_avcodec"), QT_TRANSLATE_NOOP("CreationChoices", "VDPAU")}};
    addChoices(m_decodingMenu, QStringLiteral("Decoding"), decoding, [this](const QString &value) {
        if (value == m_decoding)
            return;
        m_decoding = value;
        m_changed();
    });
}

// With Windows-1250 and VA-API picked the list is ":subsdec-encoding=Windows-1250" and
// ":avcodec-hw=vaapi"; with both automatic it is empty.
QStringList CreationChoices::options() const
{
    QStringList options;
    if (!m_encoding.isEmpty())
        options << QStringLiteral(":subsdec-encoding=") + m_encoding;
    if (!m_decoding.isEmpty())
        options << QStringLiteral(":avcodec-hw=") + m_decoding;
    return options;
}
