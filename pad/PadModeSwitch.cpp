#include "pad/PadModeSwitch.h"

#include "controls/ClickLabel.h"
#include "controls/Fonts.h"

namespace {

constexpr int kWidth = 30;

struct Choice {
    const char* name;
    const char* caption;
    const char* tip;
};

constexpr Choice kModes[3] = {
    {"ModeFree", "自由写", "自由写：在字上随意写 (Ctrl+1)"},
    {"ModeTrace", "描红", "描红：照着淡色的字一笔一笔写，每笔都检查 (Ctrl+2)"},
    {"ModeMemory", "默写", "默写：只有米字格，凭记忆一笔一笔写，每笔都检查 (Ctrl+3)"},
};
constexpr Choice kLeniencies[3] = {
    {"LeniencyLoose", "宽", "检查宽一些 (Ctrl+4)"},
    {"LeniencyMedium", "中", "检查适中 (Ctrl+5)"},
    {"LeniencyStrict", "严", "检查严一些 (Ctrl+6)"},
};

// One character a line, so the caption reads downwards.
QString downwards(const QString& s) {
    QStringList chars;
    for (QChar c : s)
        chars << QString(c);
    return chars.join(u'\n');
}

void mark(ClickLabel* l, bool on) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, on ? Colours::kRed : Colours::kBlue);
    p.setColor(QPalette::Window, on ? QColor(Qt::white) : p.color(QPalette::Button));
    l->setPalette(p);
    l->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

} // namespace

PadModeSwitch::PadModeSwitch(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PadModeSwitch"));
    auto make = [this](const Choice& c, int y, int height) {
        auto* l = new ClickLabel(downwards(QString::fromUtf8(c.caption)), this);
        l->setObjectName(QString::fromLatin1(c.name));
        l->setToolTip(QString::fromUtf8(c.tip));
        l->setFont(Fonts::font(Fonts::kKai, 17, true));
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setGeometry(0, y, kWidth, height);
        mark(l, false);
        return l;
    };
    int y = 0;
    for (int i = 0; i < 3; ++i) {
        const int h = 8 + 19 * int(QString::fromUtf8(kModes[i].caption).size());
        m_modes[size_t(i)] = make(kModes[i], y, h);
        connect(m_modes[size_t(i)], &ClickLabel::clicked, this,
                [this, i] { emit modeChosen(PadMode(i)); });
        y += h + 4;
    }
    y += 10;
    for (int i = 0; i < 3; ++i) {
        m_leniencies[size_t(i)] = make(kLeniencies[i], y, 26);
        connect(m_leniencies[size_t(i)], &ClickLabel::clicked, this,
                [this, i] { emit leniencyChosen(Leniency(i)); });
        y += 26 + 4;
    }
    setFixedSize(kWidth, y - 4);
    setMode(PadMode::Free);
    setLeniency(Leniency::Medium);
}

void PadModeSwitch::setMode(PadMode mode) {
    for (int i = 0; i < 3; ++i)
        mark(m_modes[size_t(i)], PadMode(i) == mode);
    // How strictly strokes are checked matters only while they are checked.
    for (ClickLabel* l : m_leniencies)
        l->setEnabled(mode != PadMode::Free);
}

void PadModeSwitch::setLeniency(Leniency leniency) {
    for (int i = 0; i < 3; ++i)
        mark(m_leniencies[size_t(i)], Leniency(i) == leniency);
}
