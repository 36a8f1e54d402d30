#include "progress/ProgressPage.h"

#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "progress/DayBars.h"
#include "progress/ProgressGrid.h"
#include "progress/ProgressStore.h"
#include "progress/SongCharacters.h"
#include "state/Reporter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const char* const kStateNames[4] = {"未写", "学习中", "已掌握", "今天复习"};
const char* const kModeNames[3] = {"自由写", "描红", "默写"};

QLabel* makeLabel(QWidget* parent, const QFont& font) {
    auto* l = new QLabel(parent);
    l->setFont(font);
    return l;
}

QString outcome(const ProgressStore::Result& r) {
    if (r.hints > 0)
        return QStringLiteral("提示%1次").arg(r.hints);
    if (r.missed > 0)
        return QStringLiteral("错%1笔").arg(r.missed);
    return QStringLiteral("全对");
}

} // namespace

ProgressPage::ProgressPage(ProgressStore& store, const SongCharacters& characters,
                           const ContentTables& content, Reporter& reporter, QWidget* parent)
    : QWidget(parent), m_store(store), m_characters(characters), m_content(content),
      m_reporter(reporter) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colours::kMoneyGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    // The store opens after the window is shown; a page already up catches up.
    connect(&m_store, &ProgressStore::ready, this, [this] {
        if (isVisible())
            refresh();
    });
}

// Made before the page first shows, so its controls show with it.
void ProgressPage::setVisible(bool visible) {
    if (visible && !grid)
        build();
    QWidget::setVisible(visible);
}

void ProgressPage::build() {
    grid = new ProgressGrid(this);
    grid->setObjectName(QStringLiteral("ProgressGrid"));
    grid->setToolTipSource([this](int i) { return toolTipFor(i); });
    connect(grid, &ProgressGrid::cellClicked, this,
            [this](int i) { emit characterClicked(grid->character(i)); });

    const QFont big = Fonts::font(Fonts::kKai, 19, true);
    const QFont small = Fonts::font(Fonts::kKai, 16, true);
    auto* side = new QWidget(this);
    side->setFixedWidth(280);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    knownLabel = makeLabel(side, big);
    todayLabel = makeLabel(side, big);
    streakLabel = makeLabel(side, big);
    column->addWidget(knownLabel);
    column->addWidget(todayLabel);
    column->addWidget(streakLabel);

    auto* legendBox = new QGridLayout;
    legendBox->setHorizontalSpacing(8);
    legendBox->setVerticalSpacing(2);
    for (int s = 0; s < 4; ++s) {
        legend[s] = makeLabel(side, small);
        legendBox->addWidget(legend[s], s / 2, s % 2);
    }
    column->addSpacing(6);
    column->addLayout(legendBox);

    column->addSpacing(6);
    QLabel* barsTitle = makeLabel(side, small);
    barsTitle->setText(QStringLiteral("近%1天每天写的字").arg(kDays));
    column->addWidget(barsTitle);
    bars = new DayBars(side);
    bars->setObjectName(QStringLiteral("DayBars"));
    bars->setFixedHeight(120);
    column->addWidget(bars);

    auto* buttons = new QHBoxLayout;
    reviewButton = new QPushButton(QStringLiteral("复习"), side);
    reviewButton->setObjectName(QStringLiteral("ReviewButton"));
    exportButton = new QPushButton(QStringLiteral("导出记录"), side);
    exportButton->setObjectName(QStringLiteral("ExportButton"));
    for (QPushButton* b : {reviewButton, exportButton}) {
        b->setFont(big);
        buttons->addWidget(b);
    }
    column->addSpacing(6);
    column->addLayout(buttons);
    note = makeLabel(side, Fonts::font(Fonts::kSong, 13));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();
    connect(reviewButton, &QPushButton::clicked, this, &ProgressPage::reviewClicked);
    connect(exportButton, &QPushButton::clicked, this, &ProgressPage::chooseExportFile);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(10);
    layout->addWidget(grid, 1);
    layout->addWidget(side);
}

void ProgressPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refresh();
}

void ProgressPage::refresh() {
    const int today = ProgressStore::today();
    const QHash<QString, Fsrs::Memory> memories = m_store.memories();
    QStringList characters;
    QList<CharacterState> states;
    int counts[4] = {};
    m_due.clear();
    characters.reserve(m_characters.count());
    states.reserve(m_characters.count());
    for (const SongCharacters::Entry& e : m_characters.entries()) {
        auto it = memories.constFind(e.character);
        const CharacterState s =
            ProgressStore::stateOf(it == memories.constEnd() ? nullptr : &*it, today);
        characters << e.character;
        states << s;
        ++counts[int(s)];
        if (s == CharacterState::Due)
            m_due.insert(e.character);
    }
    grid->setCells(characters, states);
    for (int s = 0; s < 4; ++s) {
        legend[s]->setText(QStringLiteral("<span style=\"color:%1\">■</span> %2 %3")
                               .arg(ProgressGrid::colour(CharacterState(s)).name(),
                                    QString::fromUtf8(kStateNames[s]))
                               .arg(counts[s]));
    }

    const QMap<int, int> perDay = m_store.charactersPerDay(today - kDays + 1, today);
    QList<int> days;
    for (int d = today - kDays + 1; d <= today; ++d)
        days << perDay.value(d);
    bars->setDays(days, today);
    knownLabel->setText(QStringLiteral("已掌握 %1 / %2 字")
                            .arg(counts[int(CharacterState::Known)])
                            .arg(m_characters.count()));
    todayLabel->setText(QStringLiteral("今天写了 %1 字").arg(perDay.value(today)));
    streakLabel->setText(QStringLiteral("连续 %1 天").arg(m_store.daysInARow(today)));
    reviewButton->setEnabled(!m_due.isEmpty());
    exportButton->setEnabled(m_store.status() == ProgressStore::Status::Open);
    if (m_store.status() == ProgressStore::Status::Unavailable)
        note->setText(QStringLiteral("学习记录这次不能保存。"));
}

QString ProgressPage::toolTipFor(int i) const {
    const QString c = grid->character(i);
    const SongCharacters::Entry& e = m_characters.entries().at(m_characters.indexOf(c));
    QStringList lines;
    lines << QStringLiteral(
                 "<span style=\"font-size:32px\">%1</span>&nbsp;&nbsp;%2&nbsp;&nbsp;第%3课")
                 .arg(c, m_content.pinyinOf(c).toHtmlEscaped())
                 .arg(e.lesson);
    const QList<ProgressStore::Result> results = m_store.lastResults(c, 3);
    if (results.isEmpty())
        lines << QStringLiteral("还没写过");
    for (const ProgressStore::Result& r : results) {
        const QDate d = r.at.toLocalTime().date();
        lines << QStringLiteral("%1月%2日 %3 %4")
                     .arg(d.month())
                     .arg(d.day())
                     .arg(QString::fromUtf8(kModeNames[int(r.mode)]), outcome(r));
    }
    return QStringLiteral("<div style=\"font-family:'%1'; font-size:16px\">%2</div>")
        .arg(Fonts::kKai, lines.join(QStringLiteral("<br>")));
}

void ProgressPage::chooseExportFile() {
    if (!m_exportFile.isEmpty()) {
        exportTo(m_exportFile);
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = QStringLiteral("学习记录-%1.csv")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    auto* dialog = new QFileDialog(this, QStringLiteral("导出学习记录"),
                                   QDir(folder).filePath(name), QStringLiteral("CSV (*.csv)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &ProgressPage::exportTo);
    dialog->open();
}

void ProgressPage::exportTo(const QString& file) {
    exportButton->setEnabled(false);
    note->setText(QStringLiteral("正在导出……"));
    m_store.exportCsv(file, this, [this, file](int rows, const QString& error) {
        exportButton->setEnabled(m_store.status() == ProgressStore::Status::Open);
        if (!error.isEmpty()) {
            note->clear();
            m_reporter.error(QStringLiteral("The history could not be exported to %1: %2")
                                 .arg(QDir::toNativeSeparators(file), error));
            emit exported(-1);
            return;
        }
        note->setText(
            QStringLiteral("已导出 %1 条记录到 %2").arg(rows).arg(QFileInfo(file).fileName()));
        emit exported(rows);
    });
}
