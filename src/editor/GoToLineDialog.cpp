/*
 * A dialog that asks for a line number and enables OK only while the number typed lies in
 * 1..LineCount; Line reads the number back after the dialog is accepted.
 */
#include "GoToLineDialog.h"

#include "FormLook.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TGoToLineDialog::TGoToLineDialog(qsizetype LineCount, qsizetype CurrentLine, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
{
    setWindowTitle(QStringLiteral("Go to Line"));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    LineLabel = new QLabel(QStringLiteral("&Line number (1 - %1):").arg(LineCount));
    LineEdit = new QLineEdit(QString::number(CurrentLine));
    // At most 18 digits, so the number always fits toLongLong's 64 bits; only digits are accepted,
    // so no sign or space reaches Line.
    LineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,18}")), LineEdit));
    LineLabel->setBuddy(LineEdit);
    OKButton = new QPushButton(QStringLiteral("OK"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(LineLabel, 0, 0, 1, 2);
    grid->addWidget(LineEdit, 1, 0, 1, 2);
    grid->addWidget(OKButton, 2, 0);
    grid->addWidget(CancelButton, 2, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Checked on each change of the edit; LineCount is captured by value, as the dialog keeps no
    // copy.
    connect(LineEdit, &QLineEdit::textChanged, this, [this, LineCount]() {
        OKButton->setEnabled(Line() >= 1 && Line() <= LineCount);
    });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    LineEdit->selectAll();
}

qsizetype TGoToLineDialog::Line() const
{
    // An empty edit gives 0, which fails the range test and so disables OK.
    return LineEdit->text().toLongLong();
}
