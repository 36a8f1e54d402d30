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

// fontconfig's set-up (reading its configuration files), done on a worker
// thread while the program starts; it needs no application object, and the
// font database waits for it. The faces themselves are looked up on the UI
// thread: the font engines and glyphs a thread loads serve that thread only,
// and a second thread loading faces holds the font database's lock while the
// window waits for it.
class LookUpAhead {
public:
    LookUpAhead();  // starts reading fontconfig's set-up
    ~LookUpAhead(); // waits for the worker
    // Waits for the worker; call it before the application object goes.
    void finish();

private:
    std::future<void> m_config;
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
