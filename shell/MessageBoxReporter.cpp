#include "shell/MessageBoxReporter.h"

#include <QMessageBox>

void MessageBoxReporter::error(const QString& message) {
    m_boxes.removeIf([](const QPointer<QMessageBox>& b) { return !b || !b->isVisible(); });
    for (const QPointer<QMessageBox>& b : m_boxes) {
        if (b->text() == message)
            return;
    }
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), message,
                                QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    m_boxes.append(box);
}
