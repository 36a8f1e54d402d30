#include "shell/MessageBoxReporter.h"

#include <QMessageBox>

void MessageBoxReporter::error(const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), message,
                                QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
