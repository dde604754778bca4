/*
 * Builds the keyword or history list dialog and narrows it as a word is typed. Narrow hides
 * entries instead of removing them, so row numbers keep matching the entries passed in, and
 * ChosenRow relies on that to report a row of the original list.
 */
#include "HelpListDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

THelpListDialog::THelpListDialog(const QString& title, const QStringList& entries, bool wordBox, QWidget* parent)
    : QDialog(parent), Word(new QLineEdit(this)), List(new QListWidget(this))
{
    setWindowTitle(title);
    List->addItems(entries);
    List->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Show Topic"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Word);
    layout->addWidget(List);
    layout->addWidget(buttons);
    Word->setVisible(wordBox);
    (wordBox ? static_cast<QWidget*>(Word) : List)->setFocus();
    connect(Word, &QLineEdit::textChanged, this, &THelpListDialog::Narrow);
    connect(Word, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(List, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void THelpListDialog::Narrow(const QString& start)
{
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < List->count(); ++row) {
        QListWidgetItem* item = List->item(row);
        // Blanks around the typed word are ignored; an empty word shows every entry.
        item->setHidden(!item->text().startsWith(start.trimmed(), Qt::CaseInsensitive));
        if (!first && !item->isHidden())
            first = item;
    }
    // With nothing left visible the current item becomes null, so ChosenRow then gives -1.
    List->setCurrentItem(first);
}

int THelpListDialog::ChosenRow() const
{
    const QListWidgetItem* item = List->currentItem();
    return item && !item->isHidden() ? List->row(item) : -1;
}
