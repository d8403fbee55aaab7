#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quorin {

Translations::Translations(const QLocale &locale)
{
    // The built-in catalogue first: with none for this language, Qt's own is not loaded either, so
    // that the window does not show Qt's buttons in one language and its own texts in another.
    auto own = std::make_unique<QTranslator>();
    if (!own->load(locale, QStringLiteral("quorin"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        return;
    m_ownTexts = true;
    QCoreApplication::installTranslator(own.get());
    m_translators.push_back(std::move(own));
    // Debian's qt6-translations-l10n; without it the standard buttons stay in English.
    auto base = std::make_unique<QTranslator>();
    if (base->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(base.get());
        m_translators.push_back(std::move(base));
    }
}

Translations::~Translations()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

} // namespace quorin
