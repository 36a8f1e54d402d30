#include "controls/Fonts.h"

namespace Fonts {

void installSubstitutions() {
    QFont::insertSubstitutions(kKai,
                               {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")});
    for (const QString& face : {kSong, kNewSong})
        QFont::insertSubstitutions(
            face, {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
}

QFont font(const QString& face, int pixelHeight, bool bold) {
    QFont f(face);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

} // namespace Fonts
