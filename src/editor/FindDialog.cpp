/*
 * The Find and Replace dialog's controls and actions: every button builds a TTextSearch over the
 * text area's buffer with the options read from the controls, checks its pattern, and runs it in
 * timed steps through Run. Run keeps the window answering and shows a cancellable progress dialog
 * once a search has gone on for half a second. Replace first replaces the selection when it is
 * itself a match, then finds the next one; lastFound_ tells an empty match at the caret from no
 * match at all. ReplaceAll puts all its replacements into the text as one edit.
 */
#include "FindDialog.h"

#include "FormLook.h"
#include "TextArea.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The caption of the message boxes and the progress dialog, and the window title when only
// finding.
const QString Title = QStringLiteral("Find");
// How long a step of a search works before the window answers again.
constexpr std::chrono::milliseconds StepTime(50);
// A search that ends sooner than this shows no progress dialog at all.
constexpr int ProgressDelayMs = 500;

} // namespace

// text_ is a QPointer, so it turns null when the text area goes; each action checks it first.
TFindDialog::TFindDialog(TTextArea* text, QWidget* parent) : QDialog(parent, FixedDialogFlags), text_(text)
{
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    CreateControls();
    connect(FindNextButton, &QPushButton::clicked, this, [this]() { FindNext(UpRadio->isChecked()); });
    connect(ReplaceButton, &QPushButton::clicked, this, [this]() { Replace(); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this]() { ReplaceAll(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
    // The three buttons that search are enabled only while there is text to find; CreateControls
    // starts them disabled.
    connect(FindEdit, &QLineEdit::textChanged, this, [this]() {
        for (QPushButton* button : {FindNextButton, ReplaceButton, ReplaceAllButton})
            button->setEnabled(HasText());
    });
}

void TFindDialog::CreateControls()
{
    FindLabel = new QLabel(QStringLiteral("Fi&nd what:"));
    FindEdit = new QLineEdit;
    FindLabel->setBuddy(FindEdit);
    ReplaceLabel = new QLabel(QStringLiteral("Re&place with:"));
    ReplaceEdit = new QLineEdit;
    ReplaceLabel->setBuddy(ReplaceEdit);
    MatchCaseCheck = new QCheckBox(QStringLiteral("Match &case"));
    WholeWordCheck = new QCheckBox(QStringLiteral("Match &whole word only"));
    RegularExpressionCheck = new QCheckBox(QStringLiteral("Regular e&xpression"));
    auto* direction = new QGroupBox(QStringLiteral("Direction"));
    UpRadio = new QRadioButton(QStringLiteral("&Up"));
    DownRadio = new QRadioButton(QStringLiteral("&Down"));
    // Searching goes down unless Up is chosen.
    DownRadio->setChecked(true);
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(UpRadio);
    directions->addWidget(DownRadio);
    FindNextButton = new QPushButton(QStringLiteral("&Find Next"));
    // Enter in either edit presses Find Next.
    FindNextButton->setDefault(true);
    ReplaceButton = new QPushButton(QStringLiteral("&Replace"));
    ReplaceAllButton = new QPushButton(QStringLiteral("Replace &All"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    for (QPushButton* button : {FindNextButton, ReplaceButton, ReplaceAllButton})
        button->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(FindLabel, 0, 0);
    grid->addWidget(FindEdit, 0, 1);
    grid->addWidget(ReplaceLabel, 1, 0);
    grid->addWidget(ReplaceEdit, 1, 1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(MatchCaseCheck);
    checks->addWidget(WholeWordCheck);
    checks->addWidget(RegularExpressionCheck);
    grid->addLayout(checks, 2, 0, 2, 1);
    grid->addWidget(direction, 2, 1, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {FindNextButton, ReplaceButton, ReplaceAllButton, CancelButton})
        buttons->addWidget(button);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 4, 1);
    // The dialog takes the layout's size, so it shrinks when the replacing controls are hidden.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TFindDialog::ShowFind()
{
    ShowWith(false);
}

void TFindDialog::ShowReplace()
{
    ShowWith(true);
}

void TFindDialog::ShowWith(bool replacing)
{
    setWindowTitle(replacing ? QStringLiteral("Replace") : Title);
    // One set of controls serves both modes; the replacing ones are hidden when only finding.
    for (QWidget* control : std::initializer_list<QWidget*>{ReplaceLabel, ReplaceEdit, ReplaceButton, ReplaceAllButton})
        control->setVisible(replacing);
    const QString selected = text_ ? text_->selectedText() : QString();
    // A selection with a line break is not put into the one-line edit; the text to find stays as
    // it was.
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
        FindEdit->setText(selected);
    show();
    raise();
    activateWindow();
    // Selected whole, so that typing replaces it.
    FindEdit->selectAll();
    FindEdit->setFocus();
}

bool TFindDialog::HasText() const
{
    return !FindEdit->text().isEmpty();
}

TSearchOptions TFindDialog::Options() const
{
    return {FindEdit->text(), MatchCaseCheck->isChecked(), WholeWordCheck->isChecked(),
            RegularExpressionCheck->isChecked()};
}

bool TFindDialog::CheckPattern(const TTextSearch& search)
{
    // An empty fault means the pattern is valid.
    const QString fault = search.PatternError();
    if (!fault.isEmpty())
        QMessageBox::warning(this, Title, QStringLiteral("The regular expression is not valid:\n%1").arg(fault));
    return fault.isEmpty();
}

bool TFindDialog::Run(TTextSearch& search, const QString& doing)
{
    QElapsedTimer clock;
    clock.start();
    QProgressDialog* progress = nullptr;
    // Deletes the progress dialog on every way out of Run.
    const auto done = qScopeGuard([&progress]() { delete progress; });
    // At least 1, so that an empty text does not divide by zero; progress is scaled to 0..1000,
    // e.g. 300 of 1200 gives 250.
    const qsizetype total = std::max<qsizetype>(search.Total(), 1);
    TTextSearch::TState state;
    while ((state = search.Step(StepTime)) == TTextSearch::TState::Running) {
        if (!progress && clock.elapsed() >= ProgressDelayMs) {
            // Made only after ProgressDelayMs, so it appears at once (minimum duration 0);
            // application-modal, so the text cannot be edited while the search steps through it.
            progress = new QProgressDialog(doing, QStringLiteral("Cancel"), 0, 1000, this);
            progress->setWindowTitle(Title);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
        }
        if (progress) {
            progress->setValue(int(search.Progress() * 1000 / total));
            // Lets Cancel be clicked and windows repaint; meanwhile the text area may be closed,
            // which nulls text_, so that is checked too.
            QCoreApplication::processEvents();
            if (progress->wasCanceled() || !text_)
                return false;
        }
    }
    // A search that gave up is reported; any state other than Done or GaveUp gives false with no
    // message.
    if (state == TTextSearch::TState::GaveUp) {
        QMessageBox::warning(this, Title, QStringLiteral("The regular expression is too complex for the search "
                                                         "engine, which gave up on it.\nSimplify it and search again."));
        return false;
    }
    return state == TTextSearch::TState::Done;
}

void TFindDialog::ReportNotFound()
{
    QMessageBox::information(this, Title, QStringLiteral("Cannot find \"%1\"").arg(FindEdit->text()));
}

bool TFindDialog::FindNext(bool up)
{
    if (!text_ || !HasText())
        return false;
    TTextSearch search(text_->buffer(), Options());
    if (!CheckPattern(search))
        return false;
    // Going up the search starts at the selection's start, going down at its end, so the match now
    // selected is not found again: with 10..15 selected, down starts at 15.
    search.StartFind(up ? std::min(text_->anchor(), text_->position()) : std::max(text_->anchor(), text_->position()), up);
    if (!Run(search, QStringLiteral("Searching...")))
        return false;
    const std::optional<TTextMatch> found = search.Found();
    if (!found) {
        ReportNotFound();
        return false;
    }
    text_->setSelection(found->Start, found->Start + found->Length);
    // Kept so that Replace can tell an empty match here from a bare caret.
    lastFound_ = {found->Start, found->Length};
    if (search.Wrapped())
        emit Note(up ? QStringLiteral("Passed the start of the text; searched on from the end")
                     : QStringLiteral("Passed the end of the text; searched on from the start"));
    return true;
}

void TFindDialog::Replace()
{
    if (!text_ || !HasText())
        return;
    TTextSearch search(text_->buffer(), Options());
    if (!CheckPattern(search))
        return;
    const qsizetype start = std::min(text_->anchor(), text_->position());
    // Anchor and position may lie either way round.
    const qsizetype length = std::abs(text_->anchor() - text_->position());
    // An empty selection is a match only where the last search found an empty one.
    const bool mayBeMatch = length > 0 || lastFound_ == std::pair{start, length};
    const bool up = UpRadio->isChecked();
    // MatchAt decides whether the selection itself is a match and gives its replacement; when it
    // is not, nothing is replaced and the press only finds the next match.
    if (const std::optional<TTextMatch> match = mayBeMatch ? search.MatchAt(start, length, ReplaceEdit->text())
                                                           : std::nullopt) {
        // Replaces the selection.
        text_->insertPlainText(match->Replacement);
        // The search goes on beyond the text just put in, in its direction.
        text_->setCaret(up ? start : start + match->Replacement.size());
        // The match found is gone, so an empty selection here is no longer one.
        lastFound_.reset();
    }
    // Runs whether or not anything was replaced, selecting the next match for the next press.
    FindNext(up);
}

void TFindDialog::ReplaceAll()
{
    if (!text_ || !HasText())
        return;
    TTextSearch search(text_->buffer(), Options());
    if (!CheckPattern(search))
        return;
    // The whole text is searched, not from the caret.
    search.StartReplaceAll(ReplaceEdit->text());
    if (!Run(search, QStringLiteral("Replacing...")))
        return;
    const TReplacedText& replaced = search.Replaced();
    // Nothing is put in when no match was found, so the text and Undo stay untouched.
    if (replaced.Count == 0) {
        ReportNotFound();
        return;
    }
    // One edit from the first match to the end of the last, so that one Undo takes it back.
    text_->setSelection(replaced.From, replaced.To);
    text_->insertPlainText(replaced.Text);
    const qsizetype count = replaced.Count;
    // The count decides between singular and plural.
    QMessageBox::information(this, Title, count == 1 ? QStringLiteral("Replaced 1 occurrence.")
                                                     : QStringLiteral("Replaced %1 occurrences.").arg(count));
}
