#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <future>

// The window's faces keep their familiar names; installed Debian fonts serve
// them through font substitution.
namespace Fonts {

inline const QString kKai = QStringLiteral("楷体_GB2312");
inline const QString kSong = QStringLiteral("宋体");
inline const QString kNewSong = QStringLiteral("新宋体");

void installSubstitutions();

// Font work done ahead on worker threads while the window is being built:
// fontconfig's set-up (which needs no application object), then the study
// page's faces, whose look-ups and fallback lists the font database keeps
// for every thread.
class LookUpAhead {
public:
    LookUpAhead();  // starts reading fontconfig's set-up
    ~LookUpAhead(); // waits for the workers
    // Once the application object and the substitutions exist.
    void faces();
    // Waits for the workers; call it before the application object goes.
    void finish();

private:
    std::shared_future<void> m_config;
    std::future<void> m_faces;
};

// A font given as face and character height in pixels.
QFont font(const QString& face, int pixelHeight, bool bold = false);

} // namespace Fonts

namespace Colours {
inline const QColor kMoneyGreen{192, 220, 192};
inline const QColor kBlue{0, 0, 255};
inline const QColor kGreen{0, 128, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kNavy{0, 0, 128};
inline const QColor kResting{0, 150, 0};
inline const QColor kHighlight{255, 0, 0};
inline const QColor kGlyph{0, 0, 235};
} // namespace Colours
