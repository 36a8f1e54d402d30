#pragma once

#include "state/Reporter.h"

class QWidget;

// Shows the error box over the window without blocking the handler that
// reported: the box opens and the handler returns at once.
class MessageBoxReporter : public Reporter {
public:
    explicit MessageBoxReporter(QWidget* parent) : m_parent(parent) {}
    void error(const QString& message) override;

private:
    QWidget* m_parent;
};
