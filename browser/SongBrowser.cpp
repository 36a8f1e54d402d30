#include "browser/SongBrowser.h"

#include "content/ContentTables.h"
#include "content/Text.h"
#include "controls/Fonts.h"
#include "controls/ShapeButton.h"
#include "controls/StudyControls.h"
#include "pad/WritingPad.h"
#include "state/AppPaths.h"
#include "state/PositionStore.h"
#include "state/RunState.h"
#include "state/SettingsFile.h"
#include "study/CharacterStudy.h"
#include "study/ClipPath.h"
#include "study/ClipPlayer.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr int kRow = 8;

// How the five line buttons differ.
enum class Move { None, Back, Forward };
struct LineButtonRule {
    bool restsEntry;
    Move move;
};
constexpr LineButtonRule kLineButtons[5] = {
    {true, Move::Back},  {false, Move::None},   {false, Move::None},
    {false, Move::None}, {true, Move::Forward},
};

} // namespace

SongBrowser::SongBrowser(StudyControls& ui, RunState& state, const ContentTables& content,
                         ClipPlayer& player, CharacterStudy& study, PositionStore& store,
                         SettingsFile& settings)
    : m_ui(ui), m_state(state), m_content(content), m_player(player), m_study(study),
      m_store(store), m_settings(settings) {}

int SongBrowser::lineCount() const {
    return m_content.song.count();
}

void SongBrowser::setWindowStart(int i) {
    m_state.setWindowStart(i, lineCount());
}

int SongBrowser::windowStart() const {
    return m_state.windowStart.value_or(-1);
}

void SongBrowser::restEntry() {
    m_ui.entry->setText(m_state.restingText);
}

void SongBrowser::fillLineWindow() {
    for (int k = 0; k < 5; ++k) {
        const int i = windowStart() + k;
        // A button past the end of the song is blanked rather than left stale.
        m_ui.lines[k]->setCaption(m_state.windowStart && i < lineCount()
                                      ? Text::trimmed(m_content.song.line(i))
                                      : QString());
    }
}

void SongBrowser::fillRowFromText(const QString& t) {
    m_state.rowLine = -1;
    const QStringList chars = Text::characters(t);
    for (int i = 0; i < kRow; ++i) {
        const QString c = i < chars.size() ? chars.at(i) : QString();
        m_ui.chars[i]->setCaption(c);
        m_ui.pinyins[i]->setCaption(m_content.pinyinOf(c));
    }
}

void SongBrowser::fillRowFromLine(const QString& t) {
    for (int i = 0; i < kRow; ++i)
        m_ui.chars[i]->setCaption(Text::charAt(t, i + 1));
    const int k = m_content.song.findLine(t);
    m_state.rowLine = k;
    const bool found = k >= 0 && k < m_content.traditional.count();
    const QString trad = found ? Text::trimmed(m_content.traditional.line(k)) : QString();
    for (int i = 0; i < kRow; ++i) {
        if (found)
            m_ui.trads[i]->setCaption(Text::charAt(trad, i + 1));
        const QString c = m_ui.chars[i]->caption();
        m_ui.trads[i]->setVisible(!c.isEmpty() && c != m_ui.trads[i]->caption());
    }
    // A song line carries the reading of each character in that line, so a
    // character with several readings reads as it does there.
    const bool hasReadings = k >= 0 && k < m_content.lineReadings.size();
    for (int i = 0; i < kRow; ++i) {
        m_ui.pinyins[i]->setCaption(hasReadings ? m_content.lineReading(k, i + 1)
                                                : m_content.pinyinOf(m_ui.chars[i]->caption()));
    }
}

bool SongBrowser::playLineClip() {
    // A blank first character, or one that names no file, plays nothing.
    const QString name = ClipPath::lineFileName(m_ui.chars[0]->caption());
    if (name.isEmpty())
        return true;
    return m_player.play(AppPaths::clipDir() + name) != ClipPlayer::Result::Failed;
}

void SongBrowser::lineMouseDown() {
    m_study.restAll();
}

void SongBrowser::selectLine(int button) {
    const LineButtonRule& rule = kLineButtons[button - 1];
    const QString t = m_ui.lines[button - 1]->caption();
    const int line = windowStart() + button - 1;
    if (rule.restsEntry)
        restEntry();
    fillRowFromLine(t);
    // The line itself, also where its text comes again in the song.
    if (!t.isEmpty())
        m_state.rowLine = line;
    if (!playLineClip())
        return;
    switch (rule.move) {
    case Move::None:
        m_study.armReading();
        break;
    case Move::Back:
        if (windowStart() > 0) {
            setWindowStart(windowStart() - 1);
            fillLineWindow();
            m_state.lineIndex = windowStart();
            if (!m_store.save(m_state.lineIndex))
                return;
            m_study.armReading();
        }
        break;
    case Move::Forward:
        if (windowStart() < lineCount() - 5) {
            setWindowStart(windowStart() + 1);
            m_state.lineIndex = windowStart();
            if (!m_store.save(m_state.lineIndex))
                return;
            fillLineWindow();
            m_study.armReading();
        }
        break;
    }
}

void SongBrowser::toFirst() {
    const int top = windowStart();
    setWindowStart(1);
    restEntry();
    fillRowFromText(m_ui.lines[0]->caption());
    if (!m_ui.lines[0]->caption().isEmpty())
        m_state.rowLine = top;
    if (!playLineClip())
        return;
    if (windowStart() > 0) {
        setWindowStart(windowStart() - 1);
        fillLineWindow();
        m_state.lineIndex = windowStart();
        m_settings.write(m_state.lineIndex);
    }
}

void SongBrowser::previousFive() {
    setWindowStart(windowStart() - 5);
    if (windowStart() < 5)
        setWindowStart(0);
    restEntry();
    fillLineWindow();
    m_state.lineIndex = windowStart();
    m_settings.write(m_state.lineIndex);
}

void SongBrowser::toLast() {
    setWindowStart(lineCount() - 5);
    restEntry();
    m_state.lineIndex = windowStart();
    if (!m_settings.write(m_state.lineIndex))
        return;
    fillLineWindow();
}

void SongBrowser::nextFive() {
    setWindowStart(windowStart() + 5);
    if (windowStart() <= 0)
        setWindowStart(0);
    restEntry();
    fillLineWindow();
    m_state.lineIndex = windowStart();
    m_settings.write(m_state.lineIndex);
}

void SongBrowser::lessonJump() {
    QListWidgetItem* item = m_ui.lessonList->currentItem();
    const QString text = item ? item->text() : QString();
    setWindowStart(m_content.song.findLine(text));
    if (windowStart() <= 0)
        setWindowStart(0);
    restEntry();
    fillLineWindow();
    m_state.lineIndex = windowStart();
    m_store.save(m_state.lineIndex);
}

void SongBrowser::takeEntry() {
    const QString text = Text::lastCharacters(m_ui.entry->text(), kRow);
    if (text != m_ui.entry->text())
        m_ui.entry->setText(text);
    m_ui.entry->setCursorPosition(int(text.size()));
    m_ui.entry->deselect();
    fillRowFromText(text);
    const QStringList chars = Text::characters(text);
    m_ui.pad->showCharacter(chars.isEmpty() ? QString() : chars.last(), false);
}

void SongBrowser::entryExit() {
    if (Text::trimmed(m_ui.entry->text()).isEmpty())
        restEntry();
}
