#pragma once

#include "TextSearch.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTextArea;

// The Find and Replace dialog of an editor window: it stays open beside the text while the
// user goes on editing. A search that takes longer than half a second shows its progress and
// can be cancelled; every outcome the user must know of comes in a message box, and a search
// that passes the end of the text (the start, going up) says so through Note.
class TFindDialog : public QDialog {
    Q_OBJECT

public:
    TFindDialog(TTextArea* text, QWidget* parent);

    // Shows the dialog for finding only, or with its replacing part, the selected text (of one
    // line) as the text to find.
    void ShowFind();
    void ShowReplace();
    // Finds the next match of the dialog's text from the caret; true when one was selected.
    bool FindNext(bool up);
    bool HasText() const;

    QLabel* FindLabel = nullptr;
    QLineEdit* FindEdit = nullptr;
    QLabel* ReplaceLabel = nullptr;
    QLineEdit* ReplaceEdit = nullptr;
    QCheckBox* MatchCaseCheck = nullptr;
    QCheckBox* WholeWordCheck = nullptr;
    QCheckBox* RegularExpressionCheck = nullptr;
    QRadioButton* UpRadio = nullptr;
    QRadioButton* DownRadio = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    QPushButton* CancelButton = nullptr;

signals:
    void Note(const QString& text);

private:
    void CreateControls();
    void ShowWith(bool replacing);
    TSearchOptions Options() const;
    // Runs Search to its end, with a progress dialog after half a second; false when the
    // search was cancelled, failed (and was reported), or the text went away.
    bool Run(TTextSearch& search, const QString& doing);
    bool CheckPattern(const TTextSearch& search);
    void ReportNotFound();
    void Replace();
    void ReplaceAll();

    QPointer<TTextArea> text_;
    // Where the last search selected its match (start and length): an empty match leaves no
    // selection to tell it by.
    std::optional<std::pair<qsizetype, qsizetype>> lastFound_;
};
