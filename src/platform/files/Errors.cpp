/*
 * Shows the message in a modal critical box over the active window and returns once it is closed.
 */
#include "Errors.h"

#include <QApplication>
#include <QMessageBox>

void ShowErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Norvel"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}
