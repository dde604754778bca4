#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;

// A list of the help viewer to choose from: the help file's keywords (Search), with a word box
// above that narrows the list to the entries starting with what is typed, or the topics shown
// before (History), without it. Return or a double click chooses the current entry.
class THelpListDialog : public QDialog {
    Q_OBJECT

public:
    THelpListDialog(const QString& title, const QStringList& entries, bool wordBox, QWidget* parent);

    QLineEdit* Word;
    QListWidget* List;

    // The row in the entries given of the entry chosen; -1 when none is.
    int ChosenRow() const;

private:
    void Narrow(const QString& start);
};
