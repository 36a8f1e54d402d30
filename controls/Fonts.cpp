#include "controls/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <fontconfig/fontconfig.h>

namespace Fonts {

void installSubstitutions() {
    QFont::insertSubstitutions(kKai,
                               {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")});
    for (const QString& face : {kSong, kNewSong})
        QFont::insertSubstitutions(
            face, {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
}

LookUpAhead::LookUpAhead() : m_config(std::async(std::launch::async, [] { FcInit(); })) {}

LookUpAhead::~LookUpAhead() {
    finish();
}

void LookUpAhead::faces() {
    m_faces = std::async(std::launch::async, [config = m_config] {
        config.wait();
        QFontDatabase::families();
        // The faces in the order the window first needs them, each with text
        // of the scripts it shows, so each fallback list is ready.
        const QFont faces[] = {font(kKai, 19, true), font(kSong, 21),      font(kSong, 14),
                               font(kKai, 21, true), font(kKai, 48, true), font(kSong, 48),
                               font(kSong, 32, true)};
        for (const QFont& f : faces)
            QFontMetrics(f).horizontalAdvance(QStringLiteral("汉字《》ā ↑"));
    });
}

void LookUpAhead::finish() {
    if (m_faces.valid())
        m_faces.wait();
    if (m_config.valid())
        m_config.wait();
}

QFont font(const QString& face, int pixelHeight, bool bold) {
    QFont f(face);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace Fonts
