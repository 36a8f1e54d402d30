#pragma once

#include <QString>

class ClipPlayer;
class ProgressSink;
class ContentTables;
struct WritingResult;
struct RunState;
struct StudyControls;

// Selecting, hearing and previewing the characters of the row, and the
// automatic reading that walks along it.
class CharacterStudy {
public:
    CharacterStudy(StudyControls& ui, RunState& state, const ContentTables& content,
                   ClipPlayer& player);

    void select(int n);           // mouse-down on character button n (1-8)
    void traditionalClick(int n); // click on traditional button n
    void hover(int n);            // pointer over character or pinyin button n

    void armReading();
    void stopReading();
    void readingTick();

    // Full path of the clip for position n; empty when the caption names no file.
    QString clipPath(int n) const;
    void fillWordNote(const QString& t);
    void restAll(); // every character button in the resting colour
    // A character written through the check: how it went, above its words.
    void showWritingResult(const WritingResult& result);

    // Where selected and heard characters are recorded; none by default.
    void setProgressSink(ProgressSink* sink);

private:
    StudyControls& m_ui;
    RunState& m_state;
    const ContentTables& m_content;
    ClipPlayer& m_player;
    ProgressSink* m_progress;
    QString m_resultNote; // the result last put above the words
};
