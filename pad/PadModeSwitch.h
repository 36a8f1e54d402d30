#pragma once

#include "state/ProgressSink.h"

#include <QWidget>

#include <array>

class ClickLabel;

// A narrow column of small choices beside the pad: the three pad modes, and
// below them how strictly strokes are checked. Captions run top to bottom.
class PadModeSwitch : public QWidget {
    Q_OBJECT
public:
    explicit PadModeSwitch(QWidget* parent = nullptr);

    // Marks the current choices; emits nothing.
    void setMode(PadMode mode);
    void setLeniency(Leniency leniency);

    ClickLabel* modeLabel(PadMode mode) const { return m_modes[size_t(mode)]; }
    ClickLabel* leniencyLabel(Leniency l) const { return m_leniencies[size_t(l)]; }

signals:
    void modeChosen(PadMode mode);
    void leniencyChosen(Leniency leniency);

private:
    std::array<ClickLabel*, 3> m_modes{};
    std::array<ClickLabel*, 3> m_leniencies{};
};
