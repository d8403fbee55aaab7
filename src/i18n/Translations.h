#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace quorin {

// The window's texts in the desktop's language, and Qt's own for its standard dialogs' buttons;
// made after the application and before any window, kept while the window lives. A language
// without a translation of ours keeps every text as written in the code.
class Translations final
{
    Q_DISABLE_COPY_MOVE(Translations)

public:
    explicit Translations(const QLocale &locale = QLocale::system());
    ~Translations();

    // Whether quorin's own texts are translated for this locale.
    bool ownTexts() const { return m_ownTexts; }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    bool m_ownTexts = false;
};

} // namespace quorin
