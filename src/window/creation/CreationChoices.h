#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMenu;

// The choices the engine reads only when it makes a media: the text subtitles' character
// encoding (in the Subtitles menu, under the tracks) and hardware decoding (in the Video menu).
// A change applies to what plays by opening it again where it was; the place to go back to
// waits here until it plays.
class CreationChoices final
{
    Q_DISABLE_COPY_MOVE(CreationChoices)

public:
    CreationChoices(QMenu *video, QWidget *owner, std::function<void()> changed);

    // The media options for the choices made; none for the engine's own defaults.
    QStringList options() const;
    QMenu *encodingMenu() const { return m_encodingMenu; }
    QMenu *decodingMenu() const { return m_decodingMenu; }

    // The encodings offered, by the engine's (iconv's) names; empty is the engine's own guess.
    static const QStringList &encodings();

    // Where the media was when it was opened again for a change, and whether it was paused.
    struct Place {
        qint64 ms = 0;
        bool paused = false;
    };
    std::optional<Place> reopenPlace;

private:
    std::function<void()> m_changed;
    QMenu *m_encodingMenu;
    QMenu *m_decodingMenu;
    QString m_encoding;
    QString m_decoding;
};
