#pragma once

#include "content/ContentTables.h"
#include "controls/StudyControls.h"
#include "state/ProgressSink.h"
#include "state/RunState.h"

#include <QList>
#include <QWidget>

#include <memory>

class CharacterStudy;
class ClipSurface;
class ClickLabel;
class ClipPlayer;
class DeferredClipPlayer;
class PadModeSwitch;
class PositionStore;
class ProgressPage;
class ProgressStore;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class ReadingPages;
class Reporter;
class SettingsFile;
class ShapeButton;
class SongBrowser;
class SongCharacters;
class WritingPad;

// The one main window. It owns every control and the content; each user
// action arrives at one of the named handlers below, which hand it to the
// subsystem that owns the behaviour.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // reporter and player may be supplied by tests; by default the window
    // makes the error box reporter and the clip player itself, which loads
    // the media system after the first frame.
    explicit TForm1(ContentTables content, Reporter* reporter = nullptr,
                    ClipPlayer* player = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // Shows the window in front, restored if it was minimized: a second start
    // of the program asks for this.
    void bringToFront();

    // Screen height used by the start-up rule; tests set it.
    void setScreenHeightForTesting(int h) { m_screenHeightOverride = h; }

    RunState state;
    const ContentTables content;

    // Controls, named as the handlers name them.
    QTabWidget* PageControl1 = nullptr;
    QList<QWidget*> TabSheets; // TabSheet1 to TabSheet11
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* studyContent = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    ClickLabel* Label2 = nullptr;
    ClickLabel* Label3 = nullptr;
    ClickLabel* Label4 = nullptr;
    ClickLabel* Label5 = nullptr;
    QListWidget* ListBox3 = nullptr;
    QListWidget* ListBox4 = nullptr;    // null until its page first shows
    QList<ShapeButton*> RzShapeButtons; // RzShapeButton1 to RzShapeButton29 at [0] to [28]
    WritingPad* Panel1 = nullptr;
    ClipSurface* Animate1 = nullptr;
    QPlainTextEdit* RzMemo1 = nullptr;
    QList<QPlainTextEdit*> ReadingMemos; // RzMemo2 to RzMemo11; null until the page first shows
    class QLineEdit* Edit1 = nullptr;
    ClickLabel* Panel2 = nullptr;
    class QTimer* Timer2 = nullptr;
    ProgressPage* ProgressPage1 = nullptr; // the page after the reading pages, TabSheet12
    PadModeSwitch* modeSwitch = nullptr;   // beside the pad: pad mode and leniency

    StudyControls controls;
    ShapeButton* button(int n) const { return RzShapeButtons.at(n - 1); }
    SongBrowser& browser() { return *m_browser; }
    CharacterStudy& study() { return *m_study; }
    ReadingPages& readingPages() { return *m_reading; }
    ClipPlayer& player() { return *m_player; }
    PositionStore& positionStore() { return *m_store; }
    SettingsFile& settingsFile() { return *m_settings; }
    ProgressStore& progressStore() { return *m_progressStore; }
    const SongCharacters& songCharacters() const { return *m_songCharacters; }

    // The pad's mode and the check's leniency: set on the pad and the switch
    // and kept in the user's settings for the next run.
    void setPadMode(PadMode mode);
    void setLeniency(Leniency leniency);
    // Where finished characters and selected or heard ones are recorded: the
    // progress store, or what a test puts in its place.
    void setProgressSink(ProgressSink* sink);
    ProgressSink& progressSink() { return *m_progress; }

    // Handlers.
    void FormShow();
    void Label2Click();
    void Label3MouseDown();
    void Label4Click();
    void Label5Click();
    void ListBox3Click();
    void LineButtonMouseDown(int k);
    void LineButtonClick(int k);
    void RzShapeButton9Click() { LineButtonClick(1); }
    void RzShapeButton10Click() { LineButtonClick(2); }
    void RzShapeButton11Click() { LineButtonClick(3); }
    void RzShapeButton12Click() { LineButtonClick(4); }
    void RzShapeButton13Click() { LineButtonClick(5); }
    void RzShapeButton9MouseDown() { LineButtonMouseDown(1); }
    void RzShapeButton10MouseDown() { LineButtonMouseDown(2); }
    void RzShapeButton11MouseDown() { LineButtonMouseDown(3); }
    void RzShapeButton12MouseDown() { LineButtonMouseDown(4); }
    void RzShapeButton13MouseDown() { LineButtonMouseDown(5); }
    void CharacterMouseDown(int n); // RzShapeButton1MouseDown to RzShapeButton8MouseDown
    void CharacterMouseMove(int n); // RzShapeButton1MouseMove to RzShapeButton8MouseMove
    void TraditionalClick(int n);   // RzShapeButton22Click to RzShapeButton29Click
    // The named handlers of the character row and the reading pages; each family
    // shares one implementation.
    void RzShapeButton1MouseDown() { CharacterMouseDown(1); }
    void RzShapeButton2MouseDown() { CharacterMouseDown(2); }
    void RzShapeButton3MouseDown() { CharacterMouseDown(3); }
    void RzShapeButton4MouseDown() { CharacterMouseDown(4); }
    void RzShapeButton5MouseDown() { CharacterMouseDown(5); }
    void RzShapeButton6MouseDown() { CharacterMouseDown(6); }
    void RzShapeButton7MouseDown() { CharacterMouseDown(7); }
    void RzShapeButton8MouseDown() { CharacterMouseDown(8); }
    void RzShapeButton1MouseMove() { CharacterMouseMove(1); }
    void RzShapeButton2MouseMove() { CharacterMouseMove(2); }
    void RzShapeButton3MouseMove() { CharacterMouseMove(3); }
    void RzShapeButton4MouseMove() { CharacterMouseMove(4); }
    void RzShapeButton5MouseMove() { CharacterMouseMove(5); }
    void RzShapeButton6MouseMove() { CharacterMouseMove(6); }
    void RzShapeButton7MouseMove() { CharacterMouseMove(7); }
    void RzShapeButton8MouseMove() { CharacterMouseMove(8); }
    void RzShapeButton22Click() { TraditionalClick(1); }
    void RzShapeButton23Click() { TraditionalClick(2); }
    void RzShapeButton24Click() { TraditionalClick(3); }
    void RzShapeButton25Click() { TraditionalClick(4); }
    void RzShapeButton26Click() { TraditionalClick(5); }
    void RzShapeButton27Click() { TraditionalClick(6); }
    void RzShapeButton28Click() { TraditionalClick(7); }
    void RzShapeButton29Click() { TraditionalClick(8); }
    void TabSheet2Show() { TabSheetShow(2); }
    void TabSheet3Show() { TabSheetShow(3); }
    void TabSheet4Show() { TabSheetShow(4); }
    void TabSheet5Show() { TabSheetShow(5); }
    void TabSheet6Show() { TabSheetShow(6); }
    void TabSheet7Show() { TabSheetShow(7); }
    void TabSheet8Show() { TabSheetShow(8); }
    void TabSheet9Show() { TabSheetShow(9); }
    void TabSheet10Show() { TabSheetShow(10); }
    void TabSheet11Show() { TabSheetShow(11); }
    void Timer2Timer();
    void Image1MouseDown(const QPoint& at);
    void Image1MouseMove(const QPoint& at);
    void Image1MouseUp();
    void Panel1Click();
    void Panel1Written(const WritingResult& result); // the last stroke of a character checked
    void Panel2Click();
    void Edit1KeyPress(QChar key);
    void Edit1Exit();
    void TabSheetShow(int page); // TabSheet2Show to TabSheet11Show
    void ListBox4Click();
    void ProgressGridClick(const QString& character);
    void ReviewButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildStudyPage(QWidget* page);
    void buildReadingPage(int page);
    // Puts song line k on the character row and selects the first of the
    // given characters on it, on the study page.
    void studyOnRow(int k, const QSet<QString>& select);
    void setPictures();
    int screenHeight() const;
    void openProgress();

    std::unique_ptr<Reporter> m_ownReporter;
    Reporter* m_reporter;
    std::unique_ptr<DeferredClipPlayer> m_ownPlayer;
    ClipPlayer* m_player;
    std::unique_ptr<PositionStore> m_store;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<CharacterStudy> m_study;
    std::unique_ptr<SongBrowser> m_browser;
    std::unique_ptr<ReadingPages> m_reading;
    std::unique_ptr<ProgressStore> m_progressStore;
    std::unique_ptr<SongCharacters> m_songCharacters;
    NullProgressSink m_nullSink;
    ProgressSink* m_progress = &m_nullSink;
    bool m_shown = false;
    bool m_painted = false;
    int m_screenHeightOverride = 0;
};
