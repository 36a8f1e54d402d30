#include "study/CharacterStudy.h"

#include "content/ContentTables.h"
#include "content/Text.h"
#include "controls/Fonts.h"
#include "controls/ShapeButton.h"
#include "controls/StudyControls.h"
#include "pad/WritingPad.h"
#include "state/AppPaths.h"
#include "state/ProgressSink.h"
#include "state/RunState.h"
#include "study/ClipPath.h"
#include "study/ClipPlayer.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace {

// How the eight positions differ beyond the second readings.
struct PositionRule {
    bool selectStopsFirst;    // select stops a running clip before anything is known
    bool tradStopsBeforePlay; // traditional click stops the clip right before playing
    bool tradFillsWordNote;   // traditional click fills the word note
};

constexpr PositionRule kPositions[8] = {
    {true, false, true},  {true, false, false}, {false, true, false}, {true, false, false},
    {true, false, false}, {true, false, false}, {true, false, false}, {true, false, false},
};

NullProgressSink s_noProgress;

} // namespace

QStringList StudyControls::charCaptions() const {
    QStringList out;
    for (ShapeButton* b : chars)
        out << b->caption();
    return out;
}

CharacterStudy::CharacterStudy(StudyControls& ui, RunState& state, const ContentTables& content,
                               ClipPlayer& player)
    : m_ui(ui), m_state(state), m_content(content), m_player(player), m_progress(&s_noProgress) {}

void CharacterStudy::setProgressSink(ProgressSink* sink) {
    m_progress = sink ? sink : &s_noProgress;
}

QString CharacterStudy::clipPath(int n) const {
    const QString name = ClipPath::fileName(m_ui.charCaptions(), n);
    return name.isEmpty() ? QString() : AppPaths::clipDir() + name;
}

void CharacterStudy::restAll() {
    for (ShapeButton* b : m_ui.chars)
        b->setTextColor(Colours::kResting);
}

void CharacterStudy::fillWordNote(const QString& t) {
    m_ui.wordNote->setPlainText(m_content.words.value(t));
    m_ui.wordNote->show();
}

void CharacterStudy::select(int n) {
    const PositionRule& rule = kPositions[n - 1];
    const QString t = m_ui.chars[n - 1]->caption();
    stopReading();
    restAll();
    m_ui.chars[n - 1]->setTextColor(Colours::kHighlight);
    m_ui.pad->showCharacter(t);
    if (rule.selectStopsFirst)
        m_player.stop();
    if (Text::trimmed(t).isEmpty())
        return;
    m_progress->recordSeen(t, ProgressSink::Seen::Selected, m_state.rowLine);
    const QString path = clipPath(n);
    if (!rule.selectStopsFirst)
        m_player.stop();
    if (!path.isEmpty() && m_player.play(path) == ClipPlayer::Result::Failed)
        return;
    fillWordNote(t);
}

void CharacterStudy::traditionalClick(int n) {
    const PositionRule& rule = kPositions[n - 1];
    stopReading();
    const QString t = m_ui.chars[n - 1]->caption();
    if (Text::trimmed(t).isEmpty())
        return;
    m_progress->recordSeen(t, ProgressSink::Seen::Selected, m_state.rowLine);
    const QString path = clipPath(n);
    if (rule.tradStopsBeforePlay)
        m_player.stop();
    if (!path.isEmpty() && m_player.play(path) == ClipPlayer::Result::Failed)
        return;
    if (rule.tradFillsWordNote)
        fillWordNote(t);
    m_ui.pad->showCharacter(m_ui.trads[n - 1]->caption());
}

void CharacterStudy::hover(int n) {
    m_ui.pad->previewCharacter(m_ui.chars[n - 1]->caption());
}

void CharacterStudy::showWritingResult(const WritingResult& r) {
    QString words = m_ui.wordNote->toPlainText();
    if (!m_resultNote.isEmpty() && words.startsWith(m_resultNote))
        words = words.mid(m_resultNote.size());
    // Short lines: the note is narrow.
    m_resultNote = QStringLiteral("%1 写完了\n一次写对 %2/%3\n提示 %4 次\n")
                       .arg(r.character)
                       .arg(r.strokes - r.strokesMissed)
                       .arg(r.strokes)
                       .arg(r.hints);
    m_ui.wordNote->setPlainText(m_resultNote + words);
    m_ui.wordNote->show();
}

void CharacterStudy::armReading() {
    m_state.readStep = 0;
    m_ui.readingTimer->stop();
    m_ui.readingTimer->start();
}

void CharacterStudy::stopReading() {
    m_ui.readingTimer->stop();
}

void CharacterStudy::readingTick() {
    restAll();
    ++m_state.readStep;
    if (m_state.readStep >= 1 && m_state.readStep <= 8) {
        const int n = m_state.readStep;
        const QString t = m_ui.chars[n - 1]->caption();
        m_ui.chars[n - 1]->setTextColor(Colours::kHighlight);
        m_ui.pad->showCharacter(t);
        if (Text::trimmed(t).isEmpty())
            return;
        const QString path = clipPath(n);
        if (!path.isEmpty()) {
            const ClipPlayer::Result played = m_player.play(path);
            if (played == ClipPlayer::Result::Failed)
                return;
            // Heard means its clip played.
            if (played == ClipPlayer::Result::Playing)
                m_progress->recordSeen(t, ProgressSink::Seen::Heard, m_state.rowLine);
        }
        fillWordNote(t);
    }
    if (m_state.readStep > 8) {
        m_state.readStep = 0;
        m_ui.readingTimer->stop();
        restAll();
    }
}
