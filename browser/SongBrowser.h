#pragma once

#include <QString>

class CharacterStudy;
class ClipPlayer;
class ContentTables;
class PositionStore;
class SettingsFile;
struct RunState;
struct StudyControls;

// Moving through the song, picking a line and putting lines or typed text on
// the character row.
class SongBrowser {
public:
    SongBrowser(StudyControls& ui, RunState& state, const ContentTables& content,
                ClipPlayer& player, CharacterStudy& study, PositionStore& store,
                SettingsFile& settings);

    void fillLineWindow();
    void fillRowFromLine(const QString& t);
    void fillRowFromText(const QString& t);

    void lineMouseDown();        // any button on any line button
    void selectLine(int button); // click on line button 1 (top) to 5 (bottom)

    void toFirst();
    void previousFive();
    void toLast();
    void nextFive();
    void lessonJump();

    void takeEntry();
    void entryExit();

private:
    int lineCount() const;
    void setWindowStart(int i);
    int windowStart() const; // -1 for none
    void restEntry();
    // Plays the line clip of the row; false when it could not be opened.
    bool playLineClip();

    StudyControls& m_ui;
    RunState& m_state;
    const ContentTables& m_content;
    ClipPlayer& m_player;
    CharacterStudy& m_study;
    PositionStore& m_store;
    SettingsFile& m_settings;
};
