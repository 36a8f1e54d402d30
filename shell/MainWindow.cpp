#include "shell/MainWindow.h"

#include "browser/SongBrowser.h"
#include "content/Text.h"
#include "controls/ClickLabel.h"
#include "controls/Fonts.h"
#include "controls/Pictures.h"
#include "controls/ShapeButton.h"
#include "pad/PadModeSwitch.h"
#include "pad/WritingPad.h"
#include "progress/ProgressPage.h"
#include "progress/ProgressStore.h"
#include "progress/SongCharacters.h"
#include "reading/ReadingPages.h"
#include "shell/MessageBoxReporter.h"
#include "state/AppPaths.h"
#include "state/PositionStore.h"
#include "state/SettingsFile.h"
#include "study/CharacterStudy.h"
#include "study/ClipSurface.h"
#include "study/DeferredClipPlayer.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Handler = void (TForm1::*)();
constexpr Handler kCharacterDown[8] = {
    &TForm1::RzShapeButton1MouseDown, &TForm1::RzShapeButton2MouseDown,
    &TForm1::RzShapeButton3MouseDown, &TForm1::RzShapeButton4MouseDown,
    &TForm1::RzShapeButton5MouseDown, &TForm1::RzShapeButton6MouseDown,
    &TForm1::RzShapeButton7MouseDown, &TForm1::RzShapeButton8MouseDown};
constexpr Handler kCharacterMove[8] = {
    &TForm1::RzShapeButton1MouseMove, &TForm1::RzShapeButton2MouseMove,
    &TForm1::RzShapeButton3MouseMove, &TForm1::RzShapeButton4MouseMove,
    &TForm1::RzShapeButton5MouseMove, &TForm1::RzShapeButton6MouseMove,
    &TForm1::RzShapeButton7MouseMove, &TForm1::RzShapeButton8MouseMove};
constexpr Handler kTraditionalClick[8] = {
    &TForm1::RzShapeButton22Click, &TForm1::RzShapeButton23Click, &TForm1::RzShapeButton24Click,
    &TForm1::RzShapeButton25Click, &TForm1::RzShapeButton26Click, &TForm1::RzShapeButton27Click,
    &TForm1::RzShapeButton28Click, &TForm1::RzShapeButton29Click};
constexpr Handler kLineDown[5] = {
    &TForm1::RzShapeButton9MouseDown, &TForm1::RzShapeButton10MouseDown,
    &TForm1::RzShapeButton11MouseDown, &TForm1::RzShapeButton12MouseDown,
    &TForm1::RzShapeButton13MouseDown};
constexpr Handler kLineClick[5] = {&TForm1::RzShapeButton9Click, &TForm1::RzShapeButton10Click,
                                   &TForm1::RzShapeButton11Click, &TForm1::RzShapeButton12Click,
                                   &TForm1::RzShapeButton13Click};
constexpr Handler kPageShow[10] = {
    &TForm1::TabSheet2Show,  &TForm1::TabSheet3Show, &TForm1::TabSheet4Show, &TForm1::TabSheet5Show,
    &TForm1::TabSheet6Show,  &TForm1::TabSheet7Show, &TForm1::TabSheet8Show, &TForm1::TabSheet9Show,
    &TForm1::TabSheet10Show, &TForm1::TabSheet11Show};

constexpr int kColumnX[8] = {343, 407, 470, 535, 597, 661, 725, 789};
constexpr int kColumnW[8] = {59, 59, 58, 59, 59, 60, 59, 59};
constexpr QPoint kLineButtonAt[5] = {{160, 142}, {161, 235}, {160, 328}, {158, 421}, {160, 513}};
constexpr QSize kPageSize{1007, 525}; // a page as the layout is drawn

struct ReadingPageDesign {
    const char* caption;
    const char* file;
    QRect place;
    const QString* face;
    int pixels;
    bool bold;
    bool blue;
};

const ReadingPageDesign kReadingPages[10] = {
    {"随字识词", "review.txt", {137, 1, 864, 519}, &Fonts::kKai, 19, true, false},
    {"注释", "notes.txt", {0, 1, 1001, 519}, &Fonts::kKai, 24, false, false},
    {"佳句出处", "famous.txt", {1, 1, 1001, 520}, &Fonts::kKai, 24, false, false},
    {"回文诗", "palindromes.txt", {1, 1, 1000, 519}, &Fonts::kKai, 24, false, false},
    {"绕口令", "twisters.txt", {2, 2, 1000, 519}, &Fonts::kKai, 24, false, false},
    {"趣味汉字", "fun.txt", {2, 2, 999, 518}, &Fonts::kKai, 24, false, false},
    {"本书字表", "tables.txt", {1, 1, 1000, 519}, &Fonts::kNewSong, 19, false, false},
    {"历史故事", "history.txt", {2, 3, 999, 517}, &Fonts::kKai, 19, true, false},
    {"成语故事", "idioms.txt", {0, 0, 1001, 520}, &Fonts::kKai, 19, true, false},
    {"售书培训", "contact.txt", {0, 0, 1001, 520}, &Fonts::kKai, 48, true, true},
};

// The pad mode and leniency in the user's settings, beside the stored position.
const char* const kPadModeKey = "Writing/PadMode";
const char* const kLeniencyKey = "Writing/Leniency";
const QStringList kModeNames{QStringLiteral("free"), QStringLiteral("trace"),
                             QStringLiteral("memory")};
const QStringList kLeniencyNames{QStringLiteral("loose"), QStringLiteral("medium"),
                                 QStringLiteral("strict")};

QSettings userSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavrel"),
                     QStringLiteral("Mub"));
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& r, const QFont& font,
                  const QColor& colour, const QString& text, bool opaque) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAutoFillBackground(opaque);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

ClickLabel* makeCommand(QWidget* parent, const char* name, const QRect& r, const QString& text) {
    auto* l = new ClickLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setFont(Fonts::font(Fonts::kKai, 19, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Colours::kBlue);
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    l->setPalette(p);
    l->setAutoFillBackground(true);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Keeps a child at its distances to all four edges of its page, or to the
// left, top and bottom only.
class Anchor : public QObject {
public:
    // The page may already have its size: the child is made when the page
    // is first shown.
    Anchor(QWidget* child, const QRect& design, bool right)
        : QObject(child), m_child(child), m_design(design), m_right(right) {
        child->parentWidget()->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place() {
        const QSize s = m_child->parentWidget()->size();
        const int w = m_right
                          ? s.width() - (kPageSize.width() - m_design.right() - 1) - m_design.x()
                          : m_design.width();
        const int h = s.height() - (kPageSize.height() - m_design.bottom() - 1) - m_design.y();
        m_child->setGeometry(m_design.x(), m_design.y(), qMax(1, w), qMax(1, h));
    }

    QWidget* m_child;
    QRect m_design;
    bool m_right;
};

} // namespace

TForm1::TForm1(ContentTables tables, Reporter* reporter, ClipPlayer* player, QWidget* parent)
    : QWidget(parent), content(std::move(tables)), m_reporter(reporter), m_player(player) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(content.texts.value(QStringLiteral("WindowCaption")));
    setGeometry(7, 29, 1023, 593);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colours::kMoneyGreen);
    setPalette(pal);
    setAutoFillBackground(true);
    if (!m_reporter) {
        m_ownReporter = std::make_unique<MessageBoxReporter>(this);
        m_reporter = m_ownReporter.get();
    }

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->setExpanding(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    for (int i = 1; i <= 11; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i));
        TabSheets << page;
        PageControl1->addTab(page, QString());
        if (i > 1)
            page->installEventFilter(this);
    }
    // The captions and their face come once the tabs are in: each insertion
    // lays out every tab again.
    QTabBar* tabs = PageControl1->tabBar();
    tabs->setFont(Fonts::font(Fonts::kKai, 19, true));
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    for (int i = 1; i <= 11; ++i)
        tabs->setTabText(i - 1, i == 1 ? QStringLiteral("识字写字")
                                       : QString::fromUtf8(kReadingPages[i - 2].caption));
    buildStudyPage(TabSheets[0]);
    setPictures();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(900);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);

    if (!m_player) {
        m_ownPlayer = std::make_unique<DeferredClipPlayer>(DeferredClipPlayer::defaultModule(),
                                                           Animate1, *m_reporter);
        m_ownPlayer->setObjectName(QStringLiteral("MediaPlayer1"));
        m_player = m_ownPlayer.get();
    }

    for (int i = 0; i < 8; ++i) {
        controls.chars[i] = button(i + 1);
        controls.pinyins[i] = button(i + 14);
        controls.trads[i] = button(i + 22);
    }
    for (int k = 0; k < 5; ++k)
        controls.lines[k] = button(k + 9);
    controls.pad = Panel1;
    controls.wordNote = RzMemo1;
    controls.entry = Edit1;
    controls.lessonList = ListBox3;
    controls.readingTimer = Timer2;

    m_store = std::make_unique<PositionStore>(*m_reporter);
    m_settings = std::make_unique<SettingsFile>(state, *m_reporter);
    m_progressStore = std::make_unique<ProgressStore>(*m_reporter);
    m_study = std::make_unique<CharacterStudy>(controls, state, content, *m_player);
    m_browser = std::make_unique<SongBrowser>(controls, state, content, *m_player, *m_study,
                                              *m_store, *m_settings);
    QStringList files;
    QList<QFont> fonts;
    for (const ReadingPageDesign& d : kReadingPages) {
        files << QStringLiteral(":/content/reading/") + QString::fromLatin1(d.file);
        fonts << Fonts::font(*d.face, d.pixels, d.bold);
    }
    // The reading pages are made when first shown (TabSheetShow).
    ReadingMemos = QList<QPlainTextEdit*>(10, nullptr);
    m_reading = std::make_unique<ReadingPages>(files, fonts);

    m_songCharacters = std::make_unique<SongCharacters>(content);
    setProgressSink(m_progressStore.get());
    ProgressPage1 = new ProgressPage(*m_progressStore, *m_songCharacters, content, *m_reporter);
    ProgressPage1->setObjectName(QStringLiteral("TabSheet12"));
    PageControl1->addTab(ProgressPage1, QStringLiteral("学习记录"));
    connect(ProgressPage1, &ProgressPage::characterClicked, this, &TForm1::ProgressGridClick);
    connect(ProgressPage1, &ProgressPage::reviewClicked, this, &TForm1::ReviewButtonClick);
    // The pad mode and leniency of the last run.
    {
        const QSettings s = userSettings();
        const int mode = int(kModeNames.indexOf(s.value(kPadModeKey).toString()));
        const int leniency = int(kLeniencyNames.indexOf(s.value(kLeniencyKey).toString()));
        const PadMode m = mode < 0 ? PadMode::Free : PadMode(mode);
        const Leniency l = leniency < 0 ? Leniency::Medium : Leniency(leniency);
        Panel1->setMode(m);
        modeSwitch->setMode(m);
        Panel1->setLeniency(l);
        modeSwitch->setLeniency(l);
    }
    for (int i = 0; i < 3; ++i) {
        auto* mode = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(mode, &QShortcut::activated, this, [this, i] { setPadMode(PadMode(i)); });
        auto* leniency = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_4 + i)), this);
        connect(leniency, &QShortcut::activated, this, [this, i] { setLeniency(Leniency(i)); });
    }
}

// The player goes first: it draws on the clip window, which the window's
// children take with them. The page reads the store; it goes before the store
// does.
TForm1::~TForm1() {
    m_ownPlayer.reset();
    delete ProgressPage1;
}

void TForm1::buildStudyPage(QWidget* page) {
    ScrollBox1 = new QScrollArea(page);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click on a button of the study page must not take the focus from the
    // entry box by way of the area around it; the keyboard still reaches it.
    ScrollBox1->setFocusPolicy(Qt::TabFocus);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(ScrollBox1);

    studyContent = new QWidget;
    studyContent->setObjectName(QStringLiteral("ScrollBox1Content"));
    studyContent->setFixedSize(937, 621);
    QWidget* c = studyContent;

    Image2 = makeLabel(c, "Image2", {136, 0, 801, 621}, font(), Qt::black, {}, false);
    Image3 = makeLabel(c, "Image3", {339, 90, 515, 70}, font(), Qt::black, {}, false);

    // The title labels show the work's title, as the song's first line names it.
    QString title = content.texts.value(QStringLiteral("Title"));
    if (title.isEmpty())
        title = content.song.line(0).remove(u'《').remove(u'》');
    Label6 = makeLabel(c, "Label6", {144, 0, 176, 21}, Fonts::font(Fonts::kKai, 21, true),
                       Colours::kRed, content.texts.value(QStringLiteral("BrandLine")), false);
    Label7 = makeLabel(c, "Label7", {412, 10, 245, 48}, Fonts::font(Fonts::kKai, 48, true),
                       Colours::kNavy, title, false);
    Label10 = makeLabel(c, "Label10", {410, 9, 245, 48}, Fonts::font(Fonts::kKai, 48, true),
                        Colours::kRed, title, false);

    ListBox3 = new QListWidget(c);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    ListBox3->setGeometry(0, 0, 134, 600);
    ListBox3->setFont(Fonts::font(Fonts::kKai, 19, true));
    ListBox3->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox3->setUniformItemSizes(true);
    for (const QString& lesson : content.lessons.lines()) {
        auto* item = new QListWidgetItem(lesson, ListBox3);
        item->setSizeHint(QSize(-1, 19));
    }
    // A mouse press selects the row and the click follows on release; the
    // keyboard only selects. Either way the jump runs once. Taking the focus
    // makes a row current without selecting it, and that is no pick.
    connect(ListBox3, &QListWidget::itemSelectionChanged, this, [this] {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            ListBox3Click();
    });
    connect(ListBox3, &QListWidget::itemClicked, this, [this] { ListBox3Click(); });

    Label2 = makeCommand(c, "Label2", {160, 112, 80, 19}, QStringLiteral("移到最前"));
    Label3 = makeCommand(c, "Label3", {267, 112, 60, 19}, QStringLiteral("前五句"));
    connect(Label2, &ClickLabel::clicked, this, &TForm1::Label2Click);
    connect(Label3, &ClickLabel::mouseDown, this, &TForm1::Label3MouseDown);
    Label8 = makeLabel(c, "Label8", {136, 136, 33, 33}, Fonts::font(Fonts::kSong, 32, true),
                       Colours::kRed, QStringLiteral("↑"), false);

    for (int n = 1; n <= 29; ++n)
        RzShapeButtons << nullptr;
    for (int k = 0; k < 5; ++k) {
        auto* b = new ShapeButton(c);
        b->setObjectName(QStringLiteral("RzShapeButton%1").arg(k + 9));
        b->setGeometry(QRect(kLineButtonAt[k], QSize(169, 39)));
        b->setFont(Fonts::font(Fonts::kKai, 19, true));
        b->setTextColor(Colours::kBlue);
        RzShapeButtons[k + 8] = b;
        connect(b, &ShapeButton::mouseDown, this, kLineDown[k]);
        connect(b, &ShapeButton::clicked, this, kLineClick[k]);
    }

    Label9 = makeLabel(c, "Label9", {136, 514, 33, 33}, Fonts::font(Fonts::kSong, 32, true),
                       Colours::kRed, QStringLiteral("↓"), false);
    Label4 = makeCommand(c, "Label4", {158, 556, 80, 19}, QStringLiteral("移到最后"));
    Label5 = makeCommand(c, "Label5", {259, 556, 60, 19}, QStringLiteral("后五句"));
    connect(Label4, &ClickLabel::clicked, this, &TForm1::Label4Click);
    connect(Label5, &ClickLabel::clicked, this, &TForm1::Label5Click);

    // The character row: pinyin above, character, traditional form below.
    const QString title0 = content.song.line(0);
    for (int i = 0; i < 8; ++i) {
        auto make = [&](int n, int y, int h, const QFont& f) {
            auto* b = new ShapeButton(c);
            b->setObjectName(QStringLiteral("RzShapeButton%1").arg(n));
            b->setGeometry(kColumnX[i], y, kColumnW[i], h);
            b->setFont(f);
            b->setTextColor(Colours::kGreen);
            RzShapeButtons[n - 1] = b;
            return b;
        };
        ShapeButton* py = make(i + 14, 71, 25, Fonts::font(Fonts::kSong, 21));
        ShapeButton* ch = make(i + 1, 96, 57, Fonts::font(Fonts::kSong, 48));
        ShapeButton* tr = make(i + 22, 152, 57, Fonts::font(Fonts::kSong, 48));
        const QString initial = i < 7 ? Text::charAt(title0, i + 1) : QString();
        ch->setCaption(initial);
        tr->setCaption(initial);
        tr->hide();
        connect(ch, &ShapeButton::mouseDown, this, kCharacterDown[i]);
        connect(ch, &ShapeButton::mouseMoved, this, kCharacterMove[i]);
        connect(py, &ShapeButton::mouseMoved, this, kCharacterMove[i]);
        connect(tr, &ShapeButton::clicked, this, kTraditionalClick[i]);
    }

    Panel1 = new WritingPad(c);
    Panel1->setGeometry(346, 212, 393, 369);
    connect(Panel1, &WritingPad::clicked, this, &TForm1::Panel1Click);
    connect(Panel1->canvas(), &PadCanvas::mouseDown, this,
            [this](Qt::MouseButton, const QPoint& at) { Image1MouseDown(at); });
    connect(Panel1->canvas(), &PadCanvas::mouseMoved, this, &TForm1::Image1MouseMove);
    connect(Panel1->canvas(), &PadCanvas::mouseUp, this, [this] { Image1MouseUp(); });
    connect(Panel1, &WritingPad::written, this, &TForm1::Panel1Written);

    // The mode switch stands in the free strip right of the clip window and
    // the word note, level with the top of the pad.
    modeSwitch = new PadModeSwitch(c);
    modeSwitch->move(902, 213);
    connect(modeSwitch, &PadModeSwitch::modeChosen, this, &TForm1::setPadMode);
    connect(modeSwitch, &PadModeSwitch::leniencyChosen, this, &TForm1::setLeniency);

    Animate1 = new ClipSurface(c);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(744, 213, 153, 145);

    RzMemo1 = new QPlainTextEdit(c);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setGeometry(744, 363, 153, 231);
    RzMemo1->setFont(Fonts::font(Fonts::kSong, 21));
    {
        QPalette p = RzMemo1->palette();
        p.setColor(QPalette::Text, Colours::kBlue);
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        RzMemo1->setPalette(p);
    }

    Edit1 = new QLineEdit(c);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(346, 584, 359, 30);
    Edit1->setFrame(false);
    Edit1->setFont(Fonts::font(Fonts::kSong, 14));
    {
        QPalette p = Edit1->palette();
        p.setColor(QPalette::Base, Colours::kMoneyGreen);
        Edit1->setPalette(p);
    }
    Edit1->setText(content.texts.value(QStringLiteral("RestingText")));
    Edit1->installEventFilter(this);

    Panel2 = new ClickLabel(QStringLiteral(">>>"), c);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(705, 583, 33, 31);
    Panel2->setFont(Fonts::font(Fonts::kKai, 19, true));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::Box);
    {
        QPalette p = Panel2->palette();
        p.setColor(QPalette::Window, Colours::kMoneyGreen);
        Panel2->setPalette(p);
    }
    Panel2->setAutoFillBackground(true);
    connect(Panel2, &ClickLabel::clicked, this, &TForm1::Panel2Click);

    ScrollBox1->setWidget(studyContent);
    // The area takes the window's colour around and below its content.
    ScrollBox1->viewport()->setBackgroundRole(QPalette::Window);
    ScrollBox1->viewport()->setAutoFillBackground(true);
}

// The pictures are compiled in as pixels; they need no decoding.
void TForm1::setPictures() {
    setWindowIcon(QIcon(QPixmap::fromImage(Pictures::image(QStringLiteral("icon.png")))));
    Image2->setPixmap(QPixmap::fromImage(Pictures::image(QStringLiteral("background.jpg"))));
    Image3->setPixmap(QPixmap::fromImage(Pictures::image(QStringLiteral("rowstrip.jpg"))));
    const QPixmap plank = Pictures::buttonFace(Pictures::image(QStringLiteral("plank.png")));
    for (int k = 0; k < 5; ++k)
        button(k + 9)->setFace(plank);
    for (int i = 0; i < 8; ++i) {
        const QPixmap face =
            Pictures::buttonFace(Pictures::image(QStringLiteral("column%1.png").arg(i + 1)));
        for (int n : {i + 14, i + 1, i + 22})
            button(n)->setFace(face);
    }
}

// A reading page's controls, made when the page is first shown; the page
// already has its size. The review page (2) has the lesson list too.
void TForm1::buildReadingPage(int page) {
    const int i = page - 2;
    if (i < 0 || i >= ReadingMemos.size() || ReadingMemos[i])
        return;
    if (page == 2) {
        ListBox4 = new QListWidget(TabSheets[1]);
        ListBox4->setObjectName(QStringLiteral("ListBox4"));
        ListBox4->setFont(Fonts::font(Fonts::kKai, 19, true));
        ListBox4->setUniformItemSizes(true);
        for (const QString& lesson : content.lessons.lines()) {
            auto* item = new QListWidgetItem(lesson, ListBox4);
            item->setSizeHint(QSize(-1, 19));
        }
        new Anchor(ListBox4, {-1, 0, 134, 520}, false);
        connect(ListBox4, &QListWidget::itemSelectionChanged, this, [this] {
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                ListBox4Click();
        });
        connect(ListBox4, &QListWidget::itemClicked, this, &TForm1::ListBox4Click);
        ListBox4->show();
        m_reading->setLessons(ListBox4);
    }

    const ReadingPageDesign& d = kReadingPages[i];
    auto* memo = new QPlainTextEdit(TabSheets[i + 1]);
    memo->setObjectName(QStringLiteral("RzMemo%1").arg(i + 2));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    if (d.blue)
        p.setColor(QPalette::Text, Colours::kBlue);
    memo->setPalette(p);
    if (i == 0) {
        // The review text alone turns to the highlight-text colour while focused.
        memo->setStyleSheet(
            QStringLiteral("QPlainTextEdit:focus { background: palette(highlighted-text); }"));
    }
    new Anchor(memo, d.place, true);
    memo->hide(); // until its text is in (ReadingPages::pageShown)
    ReadingMemos[i] = memo;
    m_reading->setMemo(i, memo);
}

int TForm1::screenHeight() const {
    if (m_screenHeightOverride > 0)
        return m_screenHeightOverride;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size().height() : 768;
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm1::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    // Once the first frame is out, the media system comes up, the progress
    // store opens and the tables' indexes are built, mostly on worker threads.
    if (!m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, [this] {
            m_player->prepare();
            openProgress();
            QThreadPool::globalInstance()->start([tables = content] { tables.prepare(); });
        });
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit1) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Edit1KeyPress(QChar(13));
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Switching to another window is not leaving the box.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Edit1Exit();
        }
        return false;
    }
    if (e->type() == QEvent::Show) {
        const int page = int(TabSheets.indexOf(static_cast<QWidget*>(watched))) + 1;
        if (page >= 2)
            (this->*kPageShow[page - 2])();
    }
    return false;
}

void TForm1::FormShow() {
    state.restingText = content.texts.value(QStringLiteral("RestingText"));
    state.penDown = false;
    Panel1->setFontColor(Colours::kGlyph);
    state.readStep = 9;
    state.lineIndex = m_store->load();
    state.setWindowStart(state.lineIndex, content.song.count());
    if (!state.windowStart)
        state.windowStart = 0;
    m_browser->fillLineWindow();
    resize(1023, screenHeight() <= 600 ? 580 : 700);
    // The area opens scrolled down past the title, once its size is known.
    layout()->activate();
    ScrollBox1->verticalScrollBar()->setValue(101);
    QTimer::singleShot(0, this, [this] {
        if (ScrollBox1->verticalScrollBar()->value() == 0)
            ScrollBox1->verticalScrollBar()->setValue(101);
    });
    // The progress store opens after the first frame (see paintEvent), or a
    // moment after the show for a window that is not painted.
    QTimer::singleShot(1000, this, &TForm1::openProgress);
}

void TForm1::openProgress() {
    m_progressStore->open(AppPaths::dataDir()); // once; the checks run off this thread
}

void TForm1::bringToFront() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TForm1::Label2Click() {
    m_browser->toFirst();
}
void TForm1::Label3MouseDown() {
    m_browser->previousFive();
}
void TForm1::Label4Click() {
    m_browser->toLast();
}
void TForm1::Label5Click() {
    m_browser->nextFive();
}
void TForm1::ListBox3Click() {
    m_browser->lessonJump();
}
void TForm1::LineButtonMouseDown(int) {
    m_browser->lineMouseDown();
}
void TForm1::LineButtonClick(int k) {
    m_browser->selectLine(k);
}
void TForm1::CharacterMouseDown(int n) {
    m_study->select(n);
}
void TForm1::CharacterMouseMove(int n) {
    m_study->hover(n);
}
void TForm1::TraditionalClick(int n) {
    m_study->traditionalClick(n);
}
void TForm1::Timer2Timer() {
    m_study->readingTick();
}
void TForm1::Image1MouseDown(const QPoint& at) {
    Panel1->strokeStart(state.penDown, at);
}
void TForm1::Image1MouseMove(const QPoint& at) {
    Panel1->strokeTo(state.penDown, at);
}
void TForm1::Image1MouseUp() {
    Panel1->strokeEnd(state.penDown);
}
void TForm1::Panel1Click() {
    Panel1->clear();
}
void TForm1::Panel1Written(const WritingResult& result) {
    WritingResult r = result;
    r.songLine = state.rowLine;
    m_progress->recordWriting(r);
    m_study->showWritingResult(r);
}

void TForm1::setProgressSink(ProgressSink* sink) {
    m_progress = sink ? sink : &m_nullSink;
    m_study->setProgressSink(m_progress);
}

void TForm1::setPadMode(PadMode mode) {
    Panel1->setMode(mode);
    modeSwitch->setMode(mode);
    QSettings s = userSettings();
    s.setValue(kPadModeKey, kModeNames.at(int(mode)));
    s.sync();
    if (s.status() != QSettings::NoError)
        m_reporter->error(QStringLiteral("Failed to set data for 'PadMode'"));
}

void TForm1::setLeniency(Leniency leniency) {
    Panel1->setLeniency(leniency);
    modeSwitch->setLeniency(leniency);
    QSettings s = userSettings();
    s.setValue(kLeniencyKey, kLeniencyNames.at(int(leniency)));
    s.sync();
    if (s.status() != QSettings::NoError)
        m_reporter->error(QStringLiteral("Failed to set data for 'Leniency'"));
}

void TForm1::Panel2Click() {
    m_browser->takeEntry();
}

void TForm1::Edit1KeyPress(QChar key) {
    if (key.unicode() == 13)
        m_browser->takeEntry();
}

void TForm1::Edit1Exit() {
    m_browser->entryExit();
}
void TForm1::TabSheetShow(int page) {
    buildReadingPage(page);
    m_reading->pageShown(page);
}
void TForm1::ListBox4Click() {
    m_reading->reviewJump();
}

void TForm1::ProgressGridClick(const QString& character) {
    const int i = m_songCharacters->indexOf(character);
    if (i >= 0)
        studyOnRow(m_songCharacters->entries().at(i).line, {character});
}

void TForm1::ReviewButtonClick() {
    const QSet<QString>& due = ProgressPage1->dueCharacters();
    const int k = m_songCharacters->lineWithMost(due);
    if (k < 0)
        return;
    setPadMode(PadMode::Memory);
    studyOnRow(k, due);
}

void TForm1::studyOnRow(int k, const QSet<QString>& select) {
    m_browser->fillRowFromLine(Text::trimmed(content.song.line(k)));
    state.rowLine = k;
    PageControl1->setCurrentIndex(0);
    for (int n = 1; n <= 8; ++n) {
        if (select.contains(button(n)->caption())) {
            CharacterMouseDown(n);
            break;
        }
    }
}
