/*
 * Adds the editor window's extra menu items and keeps them in step with the text area and the
 * file's format. CreateLearnerItems makes the Edit and Character items and takes their checked
 * state from the settings file. That state and the file name feed ApplyLooks, which the toggles
 * and renaming call again. The Find, Find Next, Find Previous and Replace items share one find
 * dialog, made on first use. The line-end items reflect format_ through SetFormat, and SetLineEnd
 * changes format_ as an edit that marks the text modified.
 */
#include "MDIEdit.h"

#include "AsmTextColours.h"
#include "FileNames.h"
#include "FindDialog.h"
#include "GoToLineDialog.h"
#include "LineColumn.h"
#include "Workbench.h"
#include "SettingKeys.h"
#include "TextArea.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>

// The editor window's additions: for learners Find and Replace, Go to Line, line numbers and
// colours; the files opened last in the File menu; and the choice of the line ends a file is
// saved with.

// Items beyond the classic menus, after their menu's items, each menu's mnemonics kept apart.
void TEditForm::CreateLearnerItems()
{
    Edit1->addSeparator();
    Undo1 = Edit1->addAction(QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    Redo1 = Edit1->addAction(QStringLiteral("Re&do"), QKeySequence(QStringLiteral("Ctrl+Y")));
    Edit1->addSeparator();
    Find1 = Edit1->addAction(QStringLiteral("&Find..."), QKeySequence(QStringLiteral("Ctrl+F")));
    FindNext1 = Edit1->addAction(QStringLiteral("Find &Next"), QKeySequence(QStringLiteral("F3")));
    FindPrevious1 = Edit1->addAction(QStringLiteral("Find Pre&vious"), QKeySequence(QStringLiteral("Shift+F3")));
    Replace1 = Edit1->addAction(QStringLiteral("&Replace..."), QKeySequence(QStringLiteral("Ctrl+H")));
    GoToLine1 = Edit1->addAction(QStringLiteral("&Go to Line..."), QKeySequence(QStringLiteral("Ctrl+G")));
    Character1->addSeparator();
    LineNumbers1 = Character1->addAction(QStringLiteral("Line &Numbers"));
    Colours1 = Character1->addAction(QStringLiteral("C&olours"));
    LineNumbers1->setCheckable(true);
    Colours1->setCheckable(true);
    // The settings are read when the items are made, so a window made later starts with whatever a
    // toggle last wrote.
    const TIniFile file;
    LineNumbers1->setChecked(Read(file, SettingKeys::LineNumbers));
    Colours1->setChecked(Read(file, SettingKeys::Colours));
    // ApplyLooks reads both check items, so it can only run once they exist.
    ApplyLooks();
}

// Undo and Redo at the end of the context menu too; the items act on the text area.
void TEditForm::CreateUndoItems()
{
    MemoPopUp->addSeparator();
    Undo2 = MemoPopUp->addAction(QStringLiteral("Undo"));
    Redo2 = MemoPopUp->addAction(QStringLiteral("Redo"));
    // Undo1 and Redo1 are made in CreateLearnerItems, which therefore has to run before this, so
    // that the menu item and the context item of each pair both reach the text area.
    for (QAction* item : {Undo1, Undo2})
        connect(item, &QAction::triggered, Memo1, &TTextArea::undo);
    for (QAction* item : {Redo1, Redo2})
        connect(item, &QAction::triggered, Memo1, &TTextArea::redo);
}

// Line numbers follow their item alone, while colours need their item checked and a source name.
void TEditForm::ApplyLooks()
{
    Memo1->setLineNumbers(LineNumbers1->isChecked());
    // Sources are coloured; listings, maps and other files stay plain.
    static const QStringList plain{QStringLiteral(".lst"), QStringLiteral(".map"), QStringLiteral(".txt"),
                                   QStringLiteral(".xrf"), QStringLiteral(".pif")};
    // The extension is lowercased before the test, so a listing named in capitals, such as
    // OUT.LST, stays plain just as out.lst does.
    const bool source = !plain.contains(FileNames::ExtractFileExt(FileName).toLower());
    if (!Colours1->isChecked() || !source) {
        Memo1->setLineColours(nullptr);
        return;
    }
    // The colourer is made on first need with the text area as parent and kept from then on, so
    // switching colours off and on reuses it.
    if (!asmColours_)
        asmColours_ = new TAsmTextColours(Memo1);
    // The callback captures only the colourer pointer, so the text area asks it for each line's
    // colours without going through the form.
    Memo1->setLineColours([colours = asmColours_](qsizetype line, qsizetype from, qsizetype to) {
        return colours->Colours(line, from, to);
    });
}

TFindDialog* TEditForm::FindDialog()
{
    // The dialog's notes reach the workbench only when the form has one, and are dropped
    // otherwise.
    if (!FindDialog1) {
        FindDialog1 = new TFindDialog(Memo1, this);
        connect(FindDialog1, &TFindDialog::Note, this, [this](const QString& note) {
            if (workbench_)
                workbench_->ShowNote(note);
        });
    }
    return FindDialog1;
}

void TEditForm::Find1Click()
{
    FindDialog()->ShowFind();
}

void TEditForm::FindNext1Click()
{
    // Before anything has been searched, F3 opens the dialog instead. The flag asks for a backward
    // search, as Find Previous passes it.
    if (FindDialog()->HasText())
        FindDialog1->FindNext(false);
    else
        FindDialog1->ShowFind();
}

void TEditForm::FindPrevious1Click()
{
    if (FindDialog()->HasText())
        FindDialog1->FindNext(true);
    else
        FindDialog1->ShowFind();
}

void TEditForm::Replace1Click()
{
    FindDialog()->ShowReplace();
}

void TEditForm::GoToLine1Click()
{
    const TTextBuffer& text = Memo1->buffer();
    // Lines are counted from 0 in the buffer and from 1 in the dialog. A caret on the first line
    // shows as 1, and choosing 5 puts the caret at LineStart(4).
    TGoToLineDialog dialog(text.LineCount(), text.LineOf(Memo1->position()) + 1, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Memo1->setCaret(text.LineStart(dialog.Line() - 1));
    // The caret line is centred first and focus goes back to the text, so typing carries on where
    // the caret landed.
    Memo1->centerCaret();
    Memo1->setFocus();
}

void TEditForm::LineNumbers1Click()
{
    TIniFile file;
    // Each toggle is stored at once and then applied, so the setting and the window never
    // disagree.
    Write(file, SettingKeys::LineNumbers, LineNumbers1->isChecked());
    ApplyLooks();
}

void TEditForm::Colours1Click()
{
    TIniFile file;
    Write(file, SettingKeys::Colours, Colours1->isChecked());
    ApplyLooks();
}

void TEditForm::CreateRecentItems()
{
    // The workbench fills the recent files in each time the File menu is about to show, given the
    // menu and its Exit item. Without a workbench the menu stays as it is.
    connect(File1, &QMenu::aboutToShow, this, [this]() {
        if (workbench_)
            workbench_->ShowRecentFiles(File1, Exit1);
    });
}

void TEditForm::CreateLineEndItems()
{
    LineEnds1 = Edit1->addMenu(QStringLiteral("Line &Ends"));
    auto* styles = new QActionGroup(LineEnds1);
    // With ExclusiveOptional at most one style is checked and none may be, which SetFormat needs
    // for files with mixed line ends.
    styles->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Pointers to the members let one loop both create CrLf1, Lf1 and Cr1 and store them.
    const std::pair<QAction**, TLineEnd> items[] = {
        {&CrLf1, TLineEnd::CrLf}, {&Lf1, TLineEnd::Lf}, {&Cr1, TLineEnd::Cr}};
    for (const auto& [item, style] : items) {
        *item = styles->addAction(LineEnds::Caption({style, false}));
        (*item)->setCheckable(true);
        LineEnds1->addAction(*item);
        connect(*item, &QAction::triggered, this, [this, style = style]() { SetLineEnd(style); });
    }
    // CR LF stands checked until a file's format reaches SetFormat.
    CrLf1->setChecked(true);
}

void TEditForm::SetFormat(const TTextFormat& format)
{
    format_ = format;
    // A file with mixed line ends has no item checked until it is saved or given one style.
    const std::pair<QAction*, TLineEnd> items[] = {{CrLf1, TLineEnd::CrLf}, {Lf1, TLineEnd::Lf}, {Cr1, TLineEnd::Cr}};
    // For example, a mixed file whose Style is Lf leaves all three unchecked, while an unmixed Lf
    // file checks Lf1 alone.
    for (const auto& [item, style] : items)
        item->setChecked(!format_.LineEnds.Mixed && style == format_.LineEnds.Style);
    emit LineEndsChanged();
}

void TEditForm::SetLineEnd(TLineEnd Style)
{
    const TLineEnds chosen{Style, false};
    // Choosing the style an unmixed file already has changes nothing and does not mark the text
    // modified. A mixed file always goes on, since Mixed differs.
    if (format_.LineEnds == chosen)
        return;
    SetFormat({format_.Encoding, chosen});
    // New line ends change only the saved bytes, not the text, so the modified flag is set here
    // and Memo1Change runs as after an edit.
    Memo1->setModified(true);
    Memo1Change();
}
