#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

class ContentTables;
class DayBars;
class ProgressGrid;
class ProgressStore;
class QLabel;
class QPushButton;
class Reporter;
class SongCharacters;

// The page "学习记录": the song's characters as a grid coloured by state, the
// figures, a bar plot of the last 30 days, the review button and the export.
// Its controls are made when it is first shown (null until then), so the
// window starts without them; it reads the store each time it is shown.
class ProgressPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDays = 30;

    ProgressPage(ProgressStore& store, const SongCharacters& characters,
                 const ContentTables& content, Reporter& reporter, QWidget* parent = nullptr);

    void refresh();
    void setVisible(bool visible) override;
    // Song characters due today or before, as of the last refresh.
    const QSet<QString>& dueCharacters() const { return m_due; }

    // Tests answer the save dialog in advance with this file.
    void setExportFileForTesting(const QString& file) { m_exportFile = file; }

    ProgressGrid* grid = nullptr;
    DayBars* bars = nullptr;
    QLabel* knownLabel = nullptr;
    QLabel* todayLabel = nullptr;
    QLabel* streakLabel = nullptr;
    QLabel* legend[4] = {};
    QLabel* note = nullptr;
    QPushButton* reviewButton = nullptr;
    QPushButton* exportButton = nullptr;

signals:
    void characterClicked(const QString& character);
    void reviewClicked();
    void exported(int rows); // the export has finished, -1 when it failed

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    QString toolTipFor(int i) const;
    void chooseExportFile();
    void exportTo(const QString& file);

    ProgressStore& m_store;
    const SongCharacters& m_characters;
    const ContentTables& m_content;
    Reporter& m_reporter;
    QSet<QString> m_due;
    QString m_exportFile;
};
