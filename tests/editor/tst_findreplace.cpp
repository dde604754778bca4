/*
 * Drives the editor's Find and Replace, Go to Line, status-bar caret place and stored Character
 * menu items through menu actions, keys and dialog widgets, then checks the text, the selection,
 * the status-bar labels and the settings file. Each test opens a fresh window with NewWindow, sets
 * the caret, and opens the window's one find dialog through OpenDialog, which types the search
 * text and clicks option boxes by letter. Clicks that may bring a message box go through
 * ClickForMessage, whose returned text rows compare against an expected message, empty when none
 * should appear. Modal dialogs such as Go to Line and the search progress get their handlers
 * through WhenModal before the action that opens them.
 */
#include "EditorSuite.h"
#include "FindDialog.h"
#include "GoToLineDialog.h"
#include "IniFile.h"
#include "LineColumn.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Find and Replace, Go to Line, the caret's place in the status bar and the Character menu's
// additions, driven through the editor window's menus and dialogs as a user does.
class TFindReplaceTest : public TEditorSuite {
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void findPreviousAndNextKeys();
    void shortcutsReachTheDialog_data();
    void shortcutsReachTheDialog();
    void replaceAll_data();
    void replaceAll();
    void replaceEachInTurn_data();
    void replaceEachInTurn();
    void replaceOneAtATime();
    void longSearchesCanBeCancelled_data();
    void longSearchesCanBeCancelled();
    void faultyExpressions_data();
    void faultyExpressions();
    void goToLine();
    void caretPlace_data();
    void caretPlace();
    void characterItemsAreStored_data();
    void characterItemsAreStored();

private:
    TEditForm* NewWindow(const QString& text);
    TFindDialog* OpenDialog(TEditForm* editor, QAction* item, const QString& find, const QString& options);
    // Clicks Button and returns the text of the message box it brings, or empty.
    QString ClickForMessage(QPushButton* button);
};

// Opens a new editor window in the fixture's frame holding Text.
TEditForm* TFindReplaceTest::NewWindow(const QString& text)
{
    return NewEditorWindow(*frame_, text);
}

// Options: c Match case, w Whole word, x Regular expression, u Up.
TFindDialog* TFindReplaceTest::OpenDialog(TEditForm* editor, QAction* item, const QString& find, const QString& options)
{
    item->trigger();
    TFindDialog* dialog = editor->FindDialog1;
    // Null tells the caller the menu item brought no visible dialog; callers check it with QVERIFY
    // before using any widget.
    if (!dialog || !dialog->isVisible())
        return nullptr;
    // Selecting first makes the typed text replace whatever the field already holds, such as the
    // selection the dialog takes on opening ("ax" in shortcutsReachTheDialog).
    dialog->FindEdit->selectAll();
    // Characters no key gives are pasted.
    const bool typeable = std::all_of(find.cbegin(), find.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // Only text wholly below 0x80 is typed key by key; the rows with a character beyond 16 bits go
    // through insert.
    if (typeable)
        QTest::keyClicks(dialog->FindEdit, find);
    else
        dialog->FindEdit->insert(find);
    // Each letter clicks its box once, so a letter turns an option on only if the box starts
    // clear; a letter absent leaves the box as the dialog had it.
    const std::pair<QChar, QAbstractButton*> boxes[] = {{u'c', dialog->MatchCaseCheck},
        {u'w', dialog->WholeWordCheck}, {u'x', dialog->RegularExpressionCheck}, {u'u', dialog->UpRadio}};
    for (const auto& [letter, box] : boxes)
        if (options.contains(letter))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    return dialog;
}

QString TFindReplaceTest::ClickForMessage(QPushButton* button)
{
    // The message box runs its own loop inside the click and is answered there; the watch
    // ends with the click, so that it cannot answer a later box.
    QString message;
    QTimer watch;
    watch.setInterval(20);
    // Only a visible message box that is the active modal widget is read and accepted; if several
    // appear within the click, Message keeps the last one's text.
    connect(&watch, &QTimer::timeout, &watch, [&message]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            message = box->text();
            box->accept();
        }
    });
    // Started before the click because mouseClick does not return while the box's loop runs; the
    // timer fires inside that loop. With no box, Message stays empty.
    watch.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return message;
}

// Start is the expected selection start, or -1 for no match, with Message the box text then;
// Wrapped says whether the status bar's note shows, which the search sets on going round the
// text's end.
void TFindReplaceTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("wrapped");
    // Lines start at 0, 10 and 21; the first line break is at 9. E.g. "whole word" from 11 passes
    // the "mov" of "movsb" at 21 and wraps to the "MOV" at 0, since the search ignores case.
    const QString text = QStringLiteral("MOV ax, 1\nmov bx, ax\nmovsb\n");
    QTest::newRow("any case") << text << 0 << "mov" << "" << 0 << "" << false;
    QTest::newRow("from the caret") << text << 1 << "mov" << "" << 10 << "" << false;
    QTest::newRow("match case") << text << 0 << "mov" << "c" << 10 << "" << false;
    QTest::newRow("whole word") << text << 11 << "mov" << "w" << 0 << "" << true;
    QTest::newRow("whole word skips movsb") << text << 12 << "mov" << "w" << 0 << "" << true;
    QTest::newRow("wraps round") << text << 22 << "mov" << "" << 0 << "" << true;
    QTest::newRow("up") << text << 21 << "mov" << "u" << 10 << "" << false;
    QTest::newRow("up wraps round") << text << 0 << "mov" << "u" << 21 << "" << true;
    // "bx, a" starts at 14: the second line starts at 10 and "mov " takes four characters.
    QTest::newRow("regular expression") << text << 0 << "[bc]x, a" << "x" << 14 << "" << false;
    QTest::newRow("line start") << text << 1 << "^mov" << "x" << 10 << "" << false;
    QTest::newRow("regular expression and case") << text << 1 << "^MOV" << "xc" << 0 << "" << true;
    QTest::newRow("no match") << text << 0 << "push" << "" << -1 << "Cannot find \"push\"" << false;
    QTest::newRow("no whole word") << text << 0 << "movs" << "w" << -1 << "Cannot find \"movs\"" << false;
    // Without x the pattern is plain text, so the dot matches only a dot.
    QTest::newRow("dot is no wildcard unless asked") << text << 0 << "m.v" << "" << -1 << "Cannot find \"m.v\"" << false;
    // Empty matches count, but not the one where the caret stands; characters beyond 16 bits
    // are whole characters to the engine.
    const QString emoji = QString::fromUtf8("\U0001F600");
    // The emoji takes two 16-bit units, so the first empty match past the caret's is at 2, after
    // the whole character, not at 1.
    QTest::newRow("empty match after a character beyond 16 bits")
        << emoji + " aaa" << 0 << "a*" << "x" << 2 << "" << false;
    // The emoji at 1 touches "a" and is no whole word; the one at 4, after a space, is.
    QTest::newRow("whole-word character beyond 16 bits") << "a" + emoji + " " + emoji << 0 << emoji << "xw" << 4
                                                         << "" << false;
    // From 6 going up, the emoji at 4 follows "a" and is skipped; the one at 0 is found.
    QTest::newRow("whole-word character beyond 16 bits, up") << emoji + " a" + emoji << 6 << emoji << "xwu" << 0
                                                             << "" << false;
    // The match is empty at 9, just before the first line break.
    QTest::newRow("line end") << text << 1 << "$" << "x" << 9 << "" << false;
}

void TFindReplaceTest::find()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, find);
    QFETCH(QString, options);
    QFETCH(int, start);
    QFETCH(QString, message);
    QFETCH(bool, wrapped);
    TEditForm* editor = NewWindow(text);
    editor->Memo1->setCaret(caret);
    TFindDialog* dialog = OpenDialog(editor, editor->Find1, find, options);
    QVERIFY(dialog);
    // The Find item shows the dialog without its replace field.
    QVERIFY(!dialog->ReplaceEdit->isVisible());
    QCOMPARE(ClickForMessage(dialog->FindNextButton), message);
    // Find Next leaves the dialog open whether or not it found a match.
    QVERIFY(dialog->isVisible());
    // A failed search leaves the caret where it was set.
    if (start < 0) {
        QCOMPARE(editor->Memo1->position(), caret);
        return;
    }
    // A regular expression can match more or less than its own length ("$" selects nothing), so
    // the selection gives the length; plain text selects exactly Find's length.
    const qsizetype length = options.contains(u'x') ? editor->Memo1->selectedText().size() : find.size();
    // The smaller end is taken so the check holds whichever way the anchor and position stand.
    QCOMPARE(std::min(editor->Memo1->anchor(), editor->Memo1->position()), start);
    QCOMPARE(std::abs(editor->Memo1->anchor() - editor->Memo1->position()), length);
    QCOMPARE(frame_->CaretPlace->NoteLabel->text().isEmpty(), !wrapped);
}

// F3 and Shift+F3 go on with the dialog's text from the caret.
void TFindReplaceTest::findPreviousAndNextKeys()
{
    TEditForm* editor = NewWindow(QStringLiteral("a x a x a"));
    // With no text to find yet, Find Next opens the dialog.
    editor->FindNext1->trigger();
    TFindDialog* dialog = editor->FindDialog1;
    QVERIFY(dialog && dialog->isVisible());
    QTest::keyClicks(dialog->FindEdit, QStringLiteral("a"));
    dialog->close();
    // The position is the end of the selected match: 1 for the "a" at 0, 5 for the one at 4; Find
    // Previous goes back from the one at 4 to the one at 0.
    editor->FindNext1->trigger();
    QCOMPARE(editor->Memo1->position(), 1);
    editor->FindNext1->trigger();
    QCOMPARE(editor->Memo1->position(), 5);
    editor->FindPrevious1->trigger();
    QCOMPARE(editor->Memo1->position(), 1);
    // The keys search without reopening the dialog.
    QVERIFY(!dialog->isVisible());
}

void TFindReplaceTest::shortcutsReachTheDialog_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("replacing");
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << false;
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << true;
}

void TFindReplaceTest::shortcutsReachTheDialog()
{
    QFETCH(int, key);
    QFETCH(bool, replacing);
    TEditForm* editor = NewWindow(QStringLiteral("mov ax, bx"));
    // Ctrl shortcuts are resolved for the active window, so the frame is made active before the
    // key is sent.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    editor->Memo1->setFocus();
    // Characters 4 to 6 are "ax", which the dialog takes as its find text.
    editor->Memo1->setSelection(4, 6);
    QTest::keyClick(editor->Memo1, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(editor->FindDialog1 && editor->FindDialog1->isVisible());
    QCOMPARE(editor->FindDialog1->ReplaceEdit->isVisible(), replacing);
    QCOMPARE(editor->FindDialog1->FindEdit->text(), QStringLiteral("ax"));
    // The shortcut must not type into the text.
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("mov ax, bx"));
}

void TFindReplaceTest::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("plain") << "mov ax, 1\nMOV bx, 2\nmovsb" << "mov" << "" << "MOVE"
                           << "MOVE ax, 1\nMOVE bx, 2\nMOVEsb" << "Replaced 3 occurrences.";
    QTest::newRow("case") << "mov ax, 1\nMOV bx, 2" << "MOV" << "c" << "add" << "mov ax, 1\nadd bx, 2"
                          << "Replaced 1 occurrence.";
    QTest::newRow("whole word") << "ax eax ax" << "ax" << "w" << "bx" << "bx eax bx" << "Replaced 2 occurrences.";
    // \1 and \2 in the replacement put back the groups, swapping the operands.
    QTest::newRow("groups") << "mov ax, bx\nmov cx, dx" << "mov (\\w+), (\\w+)" << "x" << "mov \\2, \\1"
                            << "mov bx, ax\nmov dx, cx" << "Replaced 2 occurrences.";
    QTest::newRow("line ends") << "a\nb\nc" << "$" << "x" << ";" << "a;\nb;\nc;" << "Replaced 3 occurrences.";
    // The text ends with a line break, so the empty last line gives a third line start.
    QTest::newRow("line starts") << "a\nb\n" << "^" << "x" << ";" << ";a\n;b\n;" << "Replaced 3 occurrences.";
    // Empty matches at 0, at 4 just after "aaa" and at the end, plus "aaa" itself, give the four
    // dashes of "-b--c-".
    QTest::newRow("empty matches beside others") << "baaac" << "a*" << "x" << "-" << "-b--c-"
                                                 << "Replaced 4 occurrences.";
    // The empty match after the emoji is at 2, never between its two units.
    QTest::newRow("empty matches beside a character beyond 16 bits")
        << QString::fromUtf8("\U0001F600 aaa") << "a*" << "x" << "-" << QString::fromUtf8("-\U0001F600- --")
        << "Replaced 4 occurrences.";
    QTest::newRow("by nothing") << "a-b-c" << "-" << "" << "" << "abc" << "Replaced 2 occurrences.";
    QTest::newRow("longer text") << "ab" << "b" << "" << "bbb" << "abbb" << "Replaced 1 occurrence.";
    QTest::newRow("none") << "abc" << "x" << "" << "y" << "abc" << "Cannot find \"x\"";
}

void TFindReplaceTest::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, options);
    QFETCH(QString, replace);
    QFETCH(QString, result);
    QFETCH(QString, message);
    TEditForm* editor = NewWindow(text);
    TFindDialog* dialog = OpenDialog(editor, editor->Replace1, find, options);
    QVERIFY(dialog && dialog->ReplaceEdit->isVisible());
    QTest::keyClicks(dialog->ReplaceEdit, replace);
    QCOMPARE(ClickForMessage(dialog->ReplaceAllButton), message);
    QCOMPARE(editor->Memo1->toPlainText(), result);
    // Nothing replaced means no edit and nothing to undo.
    if (result == text)
        return;
    QVERIFY(editor->Memo1->isModified());
    // One undo restores the whole text and leaves no more to undo, so Replace All is a single undo
    // step.
    editor->Memo1->undo();
    QCOMPARE(editor->Memo1->toPlainText(), text);
    QVERIFY(!editor->Memo1->isUndoAvailable());
}

void TFindReplaceTest::replaceEachInTurn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("replace");
    // Clicks are one more than the replacements, as the first click on Replace only finds a match.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("result");
    const QString text = QStringLiteral("mov ax, 1\nmov ax, 2");
    QTest::newRow("down") << text << 0 << "ax" << "" << "eax" << 3 << "mov eax, 1\nmov eax, 2";
    // Going up from 19, the second "ax" is replaced by "eax"; the next search must skip the "ax"
    // inside that "eax" and reach the one at 4.
    QTest::newRow("up, the replacement holding the text") << text << 19 << "ax" << "u" << "eax" << 3
                                                          << "mov eax, 1\nmov eax, 2";
    QTest::newRow("line starts") << "a\nb" << 0 << "^" << "x" << ";" << 3 << ";a\n;b";
}

// Each click on Replace puts the replacement in place of the match found and finds the next
// one in the search's direction, beyond the text just put in.
void TFindReplaceTest::replaceEachInTurn()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, find);
    QFETCH(QString, options);
    QFETCH(QString, replace);
    QFETCH(int, clicks);
    QFETCH(QString, result);
    TEditForm* editor = NewWindow(text);
    editor->Memo1->setCaret(caret);
    TFindDialog* dialog = OpenDialog(editor, editor->Replace1, find, options);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->ReplaceEdit, replace);
    for (int click = 0; click < clicks; ++click)
        QCOMPARE(ClickForMessage(dialog->ReplaceButton), QString());
    QCOMPARE(editor->Memo1->toPlainText(), result);
}

// Replace puts the replacement in place of the selected match and selects the next one.
void TFindReplaceTest::replaceOneAtATime()
{
    TEditForm* editor = NewWindow(QStringLiteral("ax bx ax"));
    TFindDialog* dialog = OpenDialog(editor, editor->Replace1, QStringLiteral("ax"), QString());
    QTest::keyClicks(dialog->ReplaceEdit, QStringLiteral("cx"));
    // Nothing selected matches yet, so this click only selects the "ax" at 0.
    QTest::mouseClick(dialog->ReplaceButton, Qt::LeftButton);
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("ax bx ax"));
    QCOMPARE(editor->Memo1->selectedText(), QStringLiteral("ax"));
    QTest::mouseClick(dialog->ReplaceButton, Qt::LeftButton);
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("cx bx ax"));
    // After replacing, the next "ax", at 6, is selected.
    QCOMPARE(editor->Memo1->anchor(), 6);
    // The last replacement finds no more and brings the message, yet the text below shows the
    // replacement made.
    QCOMPARE(ClickForMessage(dialog->ReplaceButton), QStringLiteral("Cannot find \"ax\""));
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("cx bx cx"));
}

void TFindReplaceTest::faultyExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("message");
    QTest::newRow("unbalanced") << "abc" << "(ab" << "The regular expression is not valid";
    // Every way of splitting the a's is tried before the line's end refuses each one.
    QTest::newRow("catastrophic") << QString(40, QLatin1Char('a')) + QLatin1Char('!') << "^(\\w+\\s?)*$"
                                  << "The regular expression is too complex";
}

void TFindReplaceTest::faultyExpressions()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, message);
    TEditForm* editor = NewWindow(text);
    TFindDialog* dialog = OpenDialog(editor, editor->Find1, find, QStringLiteral("x"));
    const QString shown = ClickForMessage(dialog->FindNextButton);
    // Only the start is compared, as the box may add detail after it.
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    // A failed expression leaves no selection.
    QVERIFY(!editor->Memo1->hasSelection());
}

void TFindReplaceTest::longSearchesCanBeCancelled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("replaceAll");
    // Every way of splitting each line's a's is tried at each of its places before the "!"
    // refuses it: the engine stays within its own limits and takes hours over the whole text.
    const QString lines = (QString(22, u'a') + "!\n").repeated((10 << 20) / 24);
    QTest::newRow("(a+)+$ over 10 MB") << lines << "(a+)+$" << false;
    QTest::newRow("(a|aa)+$ over 10 MB") << (QString(30, u'a') + "!\n").repeated((10 << 20) / 32) << "(a|aa)+$"
                                         << false;
    // "q" never occurs, so every place gives an empty match and Replace All would put a dash at
    // each.
    QTest::newRow("Replace All of q* over 10 MB") << lines << "q*" << true;
}

// A search that takes long shows its progress; Cancel ends it, and the text stays as it was.
void TFindReplaceTest::longSearchesCanBeCancelled()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(bool, replaceAll);
    TEditForm* editor = NewWindow(text);
    TFindDialog* dialog = OpenDialog(editor, editor->Replace1, find, QStringLiteral("x"));
    QVERIFY(dialog);
    // The Replace item is opened even for Find Next so that the Replace All row can use the same
    // dialog.
    QTest::keyClicks(dialog->ReplaceEdit, QStringLiteral("-"));
    bool cancelled = false;
    // The handler finds the progress dialog's push button and clicks it.
    WhenModal<QProgressDialog>([&cancelled](QProgressDialog* progress) {
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = true;
    }, 60000);
    // Cancelling brings no message box.
    QCOMPARE(ClickForMessage(replaceAll ? dialog->ReplaceAllButton : dialog->FindNextButton), QString());
    QVERIFY(cancelled);
    // Cancelling undoes nothing visible: the text is unmodified and nothing is selected, even
    // after Replace All.
    QVERIFY(!editor->Memo1->isModified());
    QVERIFY(!editor->Memo1->hasSelection());
}

void TFindReplaceTest::goToLine()
{
    TEditForm* editor = NewWindow(QStringLiteral("l1\nline 2\nl3\n\tl4\nl5"));
    // The handler is set before the trigger because the dialog runs modally inside it.
    WhenModal<TGoToLineDialog>([](TGoToLineDialog* dialog) {
        QCOMPARE(dialog->LineLabel->text(), QStringLiteral("&Line number (1 - 5):"));
        dialog->LineEdit->selectAll();
        QTest::keyClicks(dialog->LineEdit, QStringLiteral("9"));
        // 9 is beyond the five lines, so OK is disabled.
        QVERIFY(!dialog->OKButton->isEnabled());
        QTest::keyClick(dialog->LineEdit, Qt::Key_Backspace);
        QTest::keyClicks(dialog->LineEdit, QStringLiteral("4"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    editor->GoToLine1->trigger();
    QCOMPARE(editor->Memo1->position(), 13);
    QVERIFY(!editor->Memo1->hasSelection());
    QCOMPARE(frame_->CaretPlace->PlaceLabel->text(), QStringLiteral("Ln 4, Col 1"));
    WhenModal<TGoToLineDialog>([](TGoToLineDialog* dialog) { QTest::mouseClick(dialog->CancelButton, Qt::LeftButton); });
    editor->GoToLine1->trigger();
    // Cancel leaves the caret where it was.
    QCOMPARE(editor->Memo1->position(), 13);
}

void TFindReplaceTest::caretPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("place");
    QTest::newRow("start") << "mov" << 0 << "Ln 1, Col 1";
    QTest::newRow("second line") << "a\nmov ax" << 6 << "Ln 2, Col 5";
    // A tab moves to the next multiple of eight plus one: from column 1 or 4 to 9, from 9 to 17.
    QTest::newRow("after a tab") << "\tmov" << 1 << "Ln 1, Col 9";
    QTest::newRow("tab to the next eighth") << "abc\tx" << 4 << "Ln 1, Col 9";
    QTest::newRow("tab at a multiple of eight") << "12345678\tx" << 9 << "Ln 1, Col 17";
    // Each of these characters takes two columns, so after two the caret is at column 5.
    QTest::newRow("wide characters") << QString::fromUtf8("\u65e5\u672c") << 2 << "Ln 1, Col 5";
    // The two units of the character beyond 16 bits are one column; after it and "x" the caret is
    // at column 3.
    QTest::newRow("character beyond 16 bits") << QString::fromUtf8("\U0001D11Ex") << 3 << "Ln 1, Col 3";
    // The combining mark adds no column to the "e" before it.
    QTest::newRow("combining mark") << QString::fromUtf8("e\u0301x") << 2 << "Ln 1, Col 2";
}

void TFindReplaceTest::caretPlace()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, place);
    TEditForm* editor = NewWindow(text);
    editor->Memo1->setCaret(caret);
    QCOMPARE(frame_->CaretPlace->PlaceLabel->text(), place);
    // Typing moves the caret, and the panel follows.
    QTest::keyClicks(editor->Memo1, QStringLiteral("ab"));
    // "Ln 2, Col 5" splits at spaces into "Ln 2, Col" and "5", giving "Ln 2, Col 7" after the two
    // typed characters.
    QCOMPARE(frame_->CaretPlace->PlaceLabel->text(), place.section(u' ', 0, 2) + QLatin1Char(' ')
                                                         + QString::number(place.section(u' ', 3).toInt() + 2));
}

void TFindReplaceTest::characterItemsAreStored_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("no settings file") << QByteArray();
    QTest::newRow("existing settings")
        << QByteArray("[Command Lines]\r\nAssembler=nasm\r\n\r\n[Font]\r\nName=Courier\r\nSize=12\r\n");
}

void TFindReplaceTest::characterItemsAreStored()
{
    QFETCH(QByteArray, before);
    // The first row leaves no settings file, so the items must create one.
    if (!before.isEmpty())
        QVERIFY(WriteFile(env_->SettingsFile(), before));
    TEditForm* editor = NewWindow(QString());
    QVERIFY(!editor->LineNumbers1->isChecked());
    QVERIFY(!editor->Colours1->isChecked());
    editor->LineNumbers1->trigger();
    editor->Colours1->trigger();
    // Colours toggled on and off again is stored as 0, LineNumbers once as 1.
    editor->Colours1->trigger();
    const QByteArray after = ReadFile(env_->SettingsFile());
    // The file's earlier contents stay, byte for byte, at its start.
    QVERIFY2(after.startsWith(before), after.constData());
    const TIniFile file(env_->SettingsFile());
    QCOMPARE(file.ReadString(QStringLiteral("Editor"), QStringLiteral("LineNumbers"), QString()), QStringLiteral("1"));
    QCOMPARE(file.ReadString(QStringLiteral("Editor"), QStringLiteral("Colours"), QString()), QStringLiteral("0"));
    // A later window reads the stored items.
    TEditForm* next = NewWindow(QString());
    QVERIFY(next->LineNumbers1->isChecked());
    QVERIFY(!next->Colours1->isChecked());
}

QTEST_MAIN(TFindReplaceTest)
#include "tst_findreplace.moc"
