#include "controls/Fonts.h"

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

void LookUpAhead::finish() {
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
