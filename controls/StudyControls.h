#pragma once

#include <QStringList>

#include <array>

class ShapeButton;
class WritingPad;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTimer;

// The study page's controls that the browser and the character study work on.
// The window owns them; captions, colours and visibility are what the learner sees.
struct StudyControls {
    std::array<ShapeButton*, 8> chars{};   // character buttons 1-8
    std::array<ShapeButton*, 8> pinyins{}; // pinyin buttons above them
    std::array<ShapeButton*, 8> trads{};   // traditional buttons below them
    std::array<ShapeButton*, 5> lines{};   // line buttons, top to bottom
    WritingPad* pad = nullptr;
    QPlainTextEdit* wordNote = nullptr;
    QLineEdit* entry = nullptr;
    QListWidget* lessonList = nullptr;
    QTimer* readingTimer = nullptr;

    // The texts of the eight character buttons.
    QStringList charCaptions() const;
};
