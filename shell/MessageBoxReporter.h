#pragma once

#include "state/Reporter.h"

#include <QList>
#include <QPointer>

class QMessageBox;
class QWidget;

// Shows the error box over the window without blocking the handler that
// reported: the box opens and the handler returns at once. An error whose box
// is still open opens no second one on top of it, as a broken clip met at
// every reading tick would.
class MessageBoxReporter : public Reporter {
public:
    explicit MessageBoxReporter(QWidget* parent) : m_parent(parent) {}
    void error(const QString& message) override;

private:
    QWidget* m_parent;
    QList<QPointer<QMessageBox>> m_boxes; // opened here, perhaps closed since
};
