/*
 * Drives the editor window's Edit, Character, Print and Help commands through a running workbench
 * frame and checks their effect on the text, the clipboard, the settings file, the printouts and
 * the help viewer. init gives each test a fresh isolated environment and a shown frame and clears
 * the clipboard; cleanup hands both to CloseWorkbench. Modal dialogs are answered by handlers
 * armed with WhenModal before the command that opens them. Menus are opened by real clicks because
 * the items take their enabled state when a menu opens. Printouts go to PDF files read back with
 * poppler tools, and tests that read them skip when those tools are missing.
 */
#include "EditCommands.h"
#include "FontDialog.h"
#include "HelpCommands.h"
#include "HelpViewer.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "PrinterSetupDialog.h"
#include "Printers.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QMimeData>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using EditItem = QAction* TEditForm::*;
// EditItem points to a QAction member of TEditForm, so a data row can name a menu item and the
// test can reach it on any window as editor->*item. Both it and a list of it are declared so they
// can be table columns.
Q_DECLARE_METATYPE(EditItem)
Q_DECLARE_METATYPE(QList<EditItem>)

namespace {

// The printout's text, one entry per page, empty lines left out.
QList<QStringList> PagesOf(const QString& pdf)
{
    // Each page is a list of lines; removing the empty strings drops blank lines, so only printed
    // text counts.
    QList<QStringList> pages = PdfPages(pdf);
    for (QStringList& page : pages)
        page.removeAll(QString());
    return pages;
}

// Joins all pages into one list in page order, losing where each page ended.
QStringList LinesOf(const QList<QStringList>& pages)
{
    QStringList lines;
    for (const QStringList& page : pages)
        lines << page;
    return lines;
}

// Trims each line at both ends, so lines compare without their leading and trailing blanks.
QStringList Trimmed(QStringList lines)
{
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

void Select(TTextArea* memo, int start, int end)
{
    // start and end go to setSelection as given; a start greater than end selects backwards.
    memo->setSelection(start, end);
}

void SetClipboard(const QString& text)
{
    // A null string clears the clipboard so it holds no text; anything else, "" included, is set
    // as text.
    if (text.isNull())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setText(text);
}

// The sections and keys of a settings file in their order, as "[Section]" and "Key=Value".
QStringList EntriesOf(const QString& file)
{
    // Lines are split at '\n' and trimmed, which drops a '\r' from CRLF ends; blank lines are left
    // out.
    QStringList entries;
    for (const QByteArray& line : ReadFile(file).split('\n')) {
        if (!line.trimmed().isEmpty())
            entries << QString::fromUtf8(line.trimmed());
    }
    return entries;
}

// An HTML help page with an anchor named "mov" between two runs of 200 filler paragraphs, so the
// MOV heading lies far down the page.
const QByteArray HelpPage = "<html><body><h1>Contents</h1>" + QByteArray("<p>filler</p>").repeated(200)
    + "<h2><a name=\"mov\">MOV</a> moves</h2>" + QByteArray("<p>filler</p>").repeated(200) + "</body></html>";

} // namespace

class TestEditCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void colorValues_data();
    void colorValues();
    void topicSearchMacro_data();
    void topicSearchMacro();
    void displayedLines_data();
    void displayedLines();

    void clipboardCommands_data();
    void clipboardCommands();
    void selectAllThenDeleteMarksTheWindowModified();
    void selectAllDoesNotScroll();
    void editItemsFollowSelectionAndClipboard_data();
    void editItemsFollowSelectionAndClipboard();
    void shortcutsActOnlyWhileTheirItemIsEnabled();
    void pasteTakesOnlyOfferedText_data();
    void pasteTakesOnlyOfferedText();

    void newWindowViewState();
    void alignment_data();
    void alignment();
    void wordWrapIsForDisplayOnly();

    void fontChosenIsShownAndPartlyStored();
    void fontDialogCancelledChangesNothing();

    void printsTheLinesInOrderInTheWindowsFont();
    void printBreaksPagesWhereLinesNoLongerFit();
    void printsWrappedLinesAsShown();
    void printsAnEmptyJobForAnEmptyText();
    void printCancelledPrintsNothing();
    void printerFailureShowsTheErrorBox();
    void printSetupHoldsForLaterPrinting();
    void printSetupOffersEveryPrinterAndCancelKeepsThePrinter();

    void topicSearch_data();
    void topicSearch();
    void topicSearchWithoutHelpFileSaysWhereToSetIt();
    void topicSearchInWinHelpFile();
    void helpKeyLooksUpWord_data();
    void helpKeyLooksUpWord();

private:
    // Both are made anew for each test by OpenWorkbench in init and given to CloseWorkbench in
    // cleanup. env_ supplies the work paths and the settings file, and frame_ is the workbench
    // window.
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;

    // Work(name) is env_->Work(name), the path a test uses for a file of that name.
    QString Work(const QString& name) const { return env_->Work(name); }
    TEditForm* NewWindow(const QString& text = QString());
    TEditForm* OpenWindow(const QString& name, const QByteArray& contents);
    void ActivateFrame();
    void OpenEditMenu(TEditForm* editor);
    void OpenContextMenu(TEditForm* editor);
    void PrintThroughDialog(TEditForm* editor, const QString& pdf);
};

void TestEditCommands::initTestCase()
{
    // Closing the last window must not end the application, which has to outlive every frame the
    // tests open and close.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestEditCommands::init()
{
    // Each test starts with a fresh environment and a shown frame, and clearing the clipboard
    // keeps text from passing from one test to the next.
    OpenWorkbench(env_, frame_);
    QVERIFY(ShowWorkbench(*frame_));
    QApplication::clipboard()->clear();
}

void TestEditCommands::cleanup()
{
    CloseWorkbench(env_, frame_);
}

TEditForm* TestEditCommands::NewWindow(const QString& text)
{
    return NewEditorWindow(*frame_, text);
}

TEditForm* TestEditCommands::OpenWindow(const QString& name, const QByteArray& contents)
{
    // Writes the file, arms a handler that types its path into the file dialog, then clicks Open.
    // It returns the frame's active MDI child, the window that Open just made.
    WriteFile(Work(name), contents);
    WhenModal<QFileDialog>([this, name](QFileDialog* dialog) { TypeFileName(dialog, Work(name)); });
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    return frame_->ActiveMDIChild();
}

void TestEditCommands::ActivateFrame()
{
    frame_->activateWindow();
    // activateWindow only asks for activation; qWaitForWindowActive waits until the window really
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
}

// Clicks Edit in the workbench's menu bar and closes the menu again.
void TestEditCommands::OpenEditMenu(TEditForm* editor)
{
    QMenuBar* bar = frame_->menuBar();
    // A real click at the centre of Edit's place in the menu bar opens the menu, which gives its
    // items their enabled state.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editor->Edit1->menuAction()).center());
    // Waits until the menu shows, then hides it again without choosing anything.
    QTRY_VERIFY(editor->Edit1->isVisible());
    editor->Edit1->hide();
}

void TestEditCommands::OpenContextMenu(TEditForm* editor)
{
    QWidget* viewport = editor->Memo1->viewport();
    // A context menu event, as if from the mouse, at (5, 5) in the viewport with the matching
    // global position, sent directly. The pop-up must then show, and it is hidden unused.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &rightClick);
    QTRY_VERIFY(editor->MemoPopUp->isVisible());
    editor->MemoPopUp->hide();
}

// Prints through the print dialog, answered with Print, into the PDF file Pdf.
void TestEditCommands::PrintThroughDialog(TEditForm* editor, const QString& pdf)
{
    // Printer() is one printer shared by every window. It is set to write a PDF to pdf before
    // Print1 opens the dialog, which the handler accepts unchanged.
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setOutputFileName(pdf);
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    editor->Print1->trigger();
}

void TestEditCommands::colorValues_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
    QTest::newRow("red in the lowest byte") << 0x0000FF << QColor(255, 0, 0);
    QTest::newRow("green next") << 0x00FF00 << QColor(0, 255, 0);
    QTest::newRow("blue third") << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("mixed") << 0x336699 << QColor(0x99, 0x66, 0x33);
}

// ColorOf and ColorValue undo each other on every row. In 0x336699 the lowest byte, 0x99, is red,
// 0x66 is green and 0x33 is blue.
void TestEditCommands::colorValues()
{
    QFETCH(qint32, value);
    QFETCH(QColor, color);
    QCOMPARE(ColorOf(value), color);
    QCOMPARE(ColorValue(color), value);
}

void TestEditCommands::topicSearchMacro_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("macro");
    // An empty selection still gives a whole macro, with an empty topic.
    QTest::newRow("nothing selected") << "" << "JumpID(\"\",\"\")";
    QTest::newRow("a word") << "MOV" << "JumpID(\"\",\"MOV\")";
    // "%1" must appear literally, not be treated as a placeholder to fill.
    QTest::newRow("a place marker in the selection") << "%1" << "JumpID(\"\",\"%1\")";
    const QString long300 = QString("x").repeated(300);
    // The macro keeps 255 characters. The prefix JumpID("," takes 11 of them, leaving 244 x's, and
    // the closing quote and parenthesis are cut off.
    QTest::newRow("300 characters: the macro holds 255")
        << long300 << QStringLiteral("JumpID(\"\",\"") + long300.left(255 - 11);
}

void TestEditCommands::topicSearchMacro()
{
    QFETCH(QString, selection);
    QFETCH(QString, macro);
    QCOMPARE(TopicSearchMacro(selection), macro);
}

void TestEditCommands::displayedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text has no lines and a final line break adds none, but "\n" alone gives one empty
    // line. Tabs stay, and each line is cut to 255 characters, so 300 digits keep the first 255.
    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("one line") << "mov ax, 1" << QStringList{"mov ax, 1"};
    QTest::newRow("final line break") << "mov ax, 1\nint 21h\n" << QStringList{"mov ax, 1", "int 21h"};
    QTest::newRow("empty lines within") << "a\n\n\tb\n\n" << QStringList{"a", "", "\tb", ""};
    QTest::newRow("only a line break") << "\n" << QStringList{""};
    const QString digits = QString("0123456789").repeated(30);
    QTest::newRow("300 characters: 255 taken") << digits + "\nnext" << QStringList{digits.left(255), "next"};
}

void TestEditCommands::displayedLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // A bare TTextArea, in no window, is enough for DisplayedLines.
    TTextArea memo;
    memo.setPlainText(text);
    QCOMPARE(DisplayedLines(&memo), lines);
}

void TestEditCommands::clipboardCommands_data()
{
    // The columns are the item to trigger, the selection's start and end, the clipboard before,
    // and the text and clipboard after.
    QTest::addColumn<EditItem>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");

    // On the text "abcd"; a null clipboard holds no text.
    QTest::newRow("Cut") << &TEditForm::Cut1 << 1 << 3 << "old" << "ad" << "bc";
    // Start 3 and end 1 select "bc" backwards, with the same result as 1 to 3.
    QTest::newRow("Cut from the context menu") << &TEditForm::Cut2 << 3 << 1 << "old" << "ad" << "bc";
    // With an empty selection, Cut leaves the text and the clipboard as they were.
    QTest::newRow("Cut, nothing selected") << &TEditForm::Cut1 << 2 << 2 << "old" << "abcd" << "old";
    QTest::newRow("Copy") << &TEditForm::Copy1 << 1 << 3 << "old" << "abcd" << "bc";
    QTest::newRow("Copy from the context menu") << &TEditForm::Copy2 << 0 << 4 << "" << "abcd" << "abcd";
    QTest::newRow("Paste over the selection") << &TEditForm::Paste1 << 1 << 3 << "XY" << "aXYd" << "XY";
    QTest::newRow("Paste at the caret") << &TEditForm::Paste2 << 2 << 2 << "X\nY" << "abX\nYcd" << "X\nY";
    // With no text on the clipboard, Paste inserts nothing and the clipboard stays without text.
    QTest::newRow("Paste, no text on the clipboard") << &TEditForm::Paste1 << 2 << 2 << QString() << "abcd" << QString();
    QTest::newRow("Delete") << &TEditForm::Delete1 << 1 << 3 << "old" << "ad" << "old";
    QTest::newRow("Delete, nothing selected") << &TEditForm::Delete1 << 2 << 2 << "old" << "abcd" << "old";
    QTest::newRow("Select All") << &TEditForm::SelectAll1 << 2 << 2 << "old" << "abcd" << "old";
}

void TestEditCommands::clipboardCommands()
{
    QFETCH(EditItem, item);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(QString, clipboardAfter);
    // other has "bc" selected, and the last checks show that the command on editor left it
    // untouched.
    TEditForm* other = OpenWindow("other.asm", "abcd");
    Select(other->Memo1, 1, 3);
    TEditForm* editor = OpenWindow("hello.asm", "abcd");
    const QString caption = editor->windowTitle();
    Select(editor->Memo1, start, end);
    SetClipboard(clipboard);

    (editor->*item)->trigger();

    QCOMPARE(editor->Memo1->toPlainText(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter.isNull() ? QString() : clipboardAfter);
    // Whether the text changed decides both the modified flag and the " - modified" suffix on the
    // caption taken before the command.
    const bool changed = text != "abcd";
    QCOMPARE(editor->Memo1->isModified(), changed);
    QCOMPARE(editor->windowTitle(), changed ? caption + " - modified" : caption);
    if (item == &TEditForm::SelectAll1)
        QCOMPARE(editor->Memo1->selectedText(), QStringLiteral("abcd"));
    // The command acts on its own window only.
    QCOMPARE(other->Memo1->toPlainText(), QStringLiteral("abcd"));
    QCOMPARE(other->Memo1->selectedText(), QStringLiteral("bc"));
    QVERIFY(!other->Memo1->isModified());
}

void TestEditCommands::selectAllThenDeleteMarksTheWindowModified()
{
    // A CRLF file; selecting all and deleting leaves it empty and marks the title modified.
    TEditForm* editor = OpenWindow("hello.asm", "mov ax, 1\r\nint 21h\r\n");
    QVERIFY(!editor->windowTitle().endsWith(" - modified"));
    editor->SelectAll1->trigger();
    editor->Delete1->trigger();
    QCOMPARE(editor->Memo1->toPlainText(), QString());
    QCOMPARE(editor->windowTitle(), Work("hello.asm") + " - modified");
}

void TestEditCommands::selectAllDoesNotScroll()
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    TEditForm* editor = NewWindow(lines.join('\n'));
    // The caret goes to the start of the line at index 150 of 300 and is scrolled into view, so
    // the scroll bar moves off its top.
    editor->Memo1->setCaret(editor->Memo1->buffer().LineStart(150));
    editor->Memo1->ensureCaretVisible();
    const int shown = editor->Memo1->verticalScrollBar()->value();
    QVERIFY(shown > 0);

    editor->SelectAll1->trigger();
    QCOMPARE(editor->Memo1->selectedText().size(), lines.join('\n').size());
    // Select All selects every character yet keeps the scroll position.
    QCOMPARE(editor->Memo1->verticalScrollBar()->value(), shown);
}

void TestEditCommands::editItemsFollowSelectionAndClipboard_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("contextMenu");
    QTest::newRow("Edit menu: nothing selected, text on the clipboard") << false << "text" << false;
    QTest::newRow("Edit menu: a selection, empty clipboard") << true << QString() << false;
    QTest::newRow("Edit menu: a selection, text on the clipboard") << true << "text" << false;
    QTest::newRow("Edit menu: nothing selected, empty clipboard") << false << QString() << false;
    QTest::newRow("context menu: nothing selected, text on the clipboard") << false << "text" << true;
    QTest::newRow("context menu: a selection, empty clipboard") << true << QString() << true;
}

void TestEditCommands::editItemsFollowSelectionAndClipboard()
{
    QFETCH(bool, selected);
    QFETCH(QString, clipboard);
    QFETCH(bool, contextMenu);
    TEditForm* editor = NewWindow("mov ax, 1");
    // Cut, Copy and Delete follow the selection, the Paste items follow whether the clipboard
    // holds text, and the rest stay enabled.
    const QList<QAction*> selectionItems = {editor->Cut1, editor->Copy1, editor->Delete1, editor->Cut2, editor->Copy2};
    const QList<QAction*> pasteItems = {editor->Paste1, editor->Paste2};
    const QList<QAction*> alwaysEnabled = {editor->SelectAll1, editor->Left1, editor->Right1, editor->Center1,
                                           editor->WordWrap1, editor->Font1, editor->AsmTopicSearch1,
                                           editor->X86TopicSearch1};
    // A window whose menus have never been opened has every item enabled.
    for (QAction* item : selectionItems + pasteItems + alwaysEnabled)
        QVERIFY(item->isEnabled());

    Select(editor->Memo1, 0, selected ? 3 : 0);
    SetClipboard(clipboard);
    if (contextMenu)
        OpenContextMenu(editor);
    else
        OpenEditMenu(editor);
    for (QAction* item : selectionItems)
        QCOMPARE(item->isEnabled(), selected);
    for (QAction* item : pasteItems)
        QCOMPARE(item->isEnabled(), !clipboard.isNull());
    for (QAction* item : alwaysEnabled)
        QVERIFY(item->isEnabled());

    // Between two openings the items keep their state.
    Select(editor->Memo1, 0, selected ? 0 : 3);
    // The selection and the clipboard are now both the opposite of what the menu saw, so items
    // that re-read them would fail the checks below.
    SetClipboard(clipboard.isNull() ? "text" : QString());
    for (QAction* item : selectionItems)
        QCOMPARE(item->isEnabled(), selected);
    for (QAction* item : pasteItems)
        QCOMPARE(item->isEnabled(), !clipboard.isNull());
}

// The five ways of asking for a paste, declared as a metatype so it can be a data column.
enum class PasteRoad { EditMenu, ContextMenu, CtrlV, ShiftInsert, MiddleClick };
Q_DECLARE_METATYPE(PasteRoad)

void TestEditCommands::pasteTakesOnlyOfferedText_data()
{
    QTest::addColumn<PasteRoad>("road");
    QTest::addColumn<QString>("offer"); // "nothing": an owner offering no format at all
    QTest::addColumn<QString>("text");  // on the text "abcd", caret after "ab"

    const QList<std::pair<const char*, PasteRoad>> roads = {
        {"Edit menu", PasteRoad::EditMenu},  {"context menu", PasteRoad::ContextMenu},
        {"Ctrl+V", PasteRoad::CtrlV},        {"Shift+Insert", PasteRoad::ShiftInsert},
        {"middle click", PasteRoad::MiddleClick}};
    for (const auto& [name, road] : roads) {
        QTest::addRow("%s, an owner offering nothing", name) << road << "nothing" << "abcd";
        QTest::addRow("%s, only HTML", name) << road << "html" << "abcd";
        // Only an offer of plain text pastes "XY" at the caret; an offer of no format, or of HTML
        // alone, leaves "abcd".
        QTest::addRow("%s, text", name) << road << "text" << "abXYcd";
    }
}

// The menus are opened while the clipboard holds text, and the offer changes before the item is
// chosen, as when another program takes the clipboard over meanwhile.
void TestEditCommands::pasteTakesOnlyOfferedText()
{
    QFETCH(PasteRoad, road);
    QFETCH(QString, offer);
    QFETCH(QString, text);
    TEditForm* editor = NewWindow("abcd");
    TTextArea* memo = editor->Memo1;
    ActivateFrame();
    Select(memo, 2, 2);
    // Text is on the clipboard when the menu opens, so the Paste items are enabled when the offer
    // changes.
    SetClipboard("earlier");
    if (road == PasteRoad::EditMenu)
        OpenEditMenu(editor);
    if (road == PasteRoad::ContextMenu)
        OpenContextMenu(editor);
    ActivateFrame();
    // Both the clipboard and the selection clipboard get the offer, each in its own QMimeData,
    // since the clipboard takes ownership of what it is given.
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        auto* offered = new QMimeData;
        if (offer == u"html")
            offered->setHtml(QStringLiteral("<b>XY</b>"));
        else if (offer == u"text")
            offered->setText(QStringLiteral("XY"));
        QApplication::clipboard()->setMimeData(offered, mode);
    }

    switch (road) {
    case PasteRoad::EditMenu:
        editor->Paste1->trigger();
        break;
    case PasteRoad::ContextMenu:
        editor->Paste2->trigger();
        break;
    case PasteRoad::CtrlV:
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteRoad::ShiftInsert:
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteRoad::MiddleClick:
        // The click lands at the caret's centre, after "ab".
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, memo->caretRect().center());
        // Only a desktop with a selection clipboard pastes on a middle click.
        if (!QApplication::clipboard()->supportsSelection())
            text = "abcd";
        break;
    }
    QCOMPARE(memo->toPlainText(), text);
}

void TestEditCommands::shortcutsActOnlyWhileTheirItemIsEnabled()
{
    TEditForm* editor = NewWindow("abcdef");
    TTextArea* memo = editor->Memo1;
    // The spies tell the runs of the commands apart from the text area's own handling of Del and
    // Ctrl+C.
    QSignalSpy deletes(editor->Delete1, &QAction::triggered);
    QSignalSpy copies(editor->Copy1, &QAction::triggered);
    ActivateFrame();
    QCOMPARE(QApplication::focusWidget(), memo);

    // Never opened: Del and Ctrl+C run their commands, once.
    Select(memo, 1, 3);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies.count(), 1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bc"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(deletes.count(), 1);
    QCOMPARE(memo->toPlainText(), QStringLiteral("adef"));
    // With nothing selected the command changes nothing.
    QTest::keyClick(memo, Qt::Key_Delete);
    // Del with nothing selected still runs Delete1, now for the second time, while "adef" stays.
    QCOMPARE(deletes.count(), 2);
    QCOMPARE(memo->toPlainText(), QStringLiteral("adef"));

    // Opened with nothing selected: Del deletes the character after the caret as an ordinary key.
    OpenEditMenu(editor);
    // Delete1 and Copy1 are off after this opening, so below their counts stay at 2 and 1 while
    // the keys act on the text area alone.
    QVERIFY(!editor->Delete1->isEnabled());
    ActivateFrame();
    Select(memo, 1, 1);
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), QStringLiteral("aef"));
    QCOMPARE(deletes.count(), 2);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies.count(), 1);

    // Opened with a selection: the commands take the keys again.
    Select(memo, 0, 2);
    // In "aef", positions 0 to 2 are "ae". Opening the menu with them selected turns the items on
    // again, so Ctrl+C copies "ae" and Del leaves "f".
    OpenEditMenu(editor);
    ActivateFrame();
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies.count(), 2);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ae"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(deletes.count(), 3);
    QCOMPARE(memo->toPlainText(), QStringLiteral("f"));
}

void TestEditCommands::newWindowViewState()
{
    // One 500-character line; a new window starts left-aligned and unwrapped, with both scroll
    // bars always present.
    TEditForm* editor = NewWindow(QString("word ").repeated(100));
    QVERIFY(editor->Left1->isChecked());
    QVERIFY(!editor->Right1->isChecked());
    QVERIFY(!editor->Center1->isChecked());
    QVERIFY(!editor->WordWrap1->isChecked());
    QVERIFY(!editor->Memo1->wordWrap());
    QCOMPARE(editor->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor->Memo1->alignment(), Qt::AlignLeft);
}

void TestEditCommands::alignment_data()
{
    // Each row lists the items triggered in order and the one left checked; "Left twice" shows
    // that a repeated choice keeps its item checked.
    QTest::addColumn<QList<EditItem>>("clicks");
    QTest::addColumn<EditItem>("checked");
    QTest::newRow("Right") << QList<EditItem>{&TEditForm::Right1} << &TEditForm::Right1;
    QTest::newRow("Center") << QList<EditItem>{&TEditForm::Center1} << &TEditForm::Center1;
    QTest::newRow("Right, then Left") << QList<EditItem>{&TEditForm::Right1, &TEditForm::Left1} << &TEditForm::Left1;
    QTest::newRow("Left twice") << QList<EditItem>{&TEditForm::Left1, &TEditForm::Left1} << &TEditForm::Left1;
}

void TestEditCommands::alignment()
{
    QFETCH(QList<EditItem>, clicks);
    QFETCH(EditItem, checked);
    TEditForm* editor = NewWindow("a\nlonger line\nmid\n");
    editor->resize(500, 300);
    for (EditItem click : clicks)
        (editor->*click)->trigger();

    for (EditItem item : {&TEditForm::Left1, &TEditForm::Right1, &TEditForm::Center1})
        QCOMPARE((editor->*item)->isChecked(), item == checked);
    // Every line of the text follows: its left edge, right edge or middle lies where the others' do.
    // A line's edges are where the caret stands at its start and at its end.
    QList<qreal> edges;
    TTextArea* memo = editor->Memo1;
    // The text ends with '\n', so there is an empty fourth line whose start and end coincide,
    // giving the four edges below.
    for (qsizetype line = 0; line < memo->buffer().LineCount(); ++line) {
        memo->setCaret(memo->buffer().LineStart(line));
        const qreal left = memo->caretRect().left();
        memo->setCaret(memo->buffer().LineStart(line) + memo->buffer().LineLength(line));
        const qreal right = memo->caretRect().left();
        // Left keeps a line's start x, Right its end x, and Center the midpoint: a line from 200
        // to 300 gives 250.
        edges << (checked == &TEditForm::Left1 ? left : checked == &TEditForm::Right1 ? right : (left + right) / 2);
    }
    const qreal width = editor->Memo1->viewport()->width();
    QCOMPARE(edges.size(), 4);
    for (qreal edge : edges)
        QVERIFY2(qAbs(edge - edges.first()) < 1, qPrintable(QString::number(edge)));
    // For Right the common edge must lie in the right half; for Center it must lie within a
    // quarter width of the middle, for example between 100 and 300 for 400 pixels.
    if (checked == &TEditForm::Right1)
        QVERIFY(edges.first() > width / 2);
    if (checked == &TEditForm::Center1)
        QVERIFY(qAbs(edges.first() - width / 2) < width / 4);
}

void TestEditCommands::wordWrapIsForDisplayOnly()
{
    const QString text = QString("word ").repeated(100) + "\nend";
    TEditForm* editor = NewWindow(text);
    editor->resize(400, 300);
    TTextArea* memo = editor->Memo1;
    // Unwrapped, the 500-character line and "end" show as two lines.
    QCOMPARE(memo->displayedLines().size(), 2);

    editor->WordWrap1->trigger();
    QVERIFY(editor->WordWrap1->isChecked());
    QVERIFY(memo->wordWrap());
    // With wrapping on, the horizontal scroll bar goes and the vertical one stays; the text and
    // the modified flag are unchanged.
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(memo->displayedLines().size() > 3);
    QCOMPARE(memo->toPlainText(), text);
    QVERIFY(!memo->isModified());

    editor->WordWrap1->trigger();
    QVERIFY(!editor->WordWrap1->isChecked());
    QVERIFY(!memo->wordWrap());
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The second trigger restores the unwrapped display.
    QCOMPARE(memo->displayedLines().size(), 2);
}

void TestEditCommands::fontChosenIsShownAndPartlyStored()
{
    TEditForm* other = NewWindow();
    TEditForm* editor = NewWindow();
    editor->Memo1->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    QPalette red = editor->Memo1->palette();
    red.setColor(QPalette::Text, Qt::red);
    editor->Memo1->setPalette(red);
    // other must keep its font through the dialog, since the choice applies to one window only.
    const QFont otherFont = other->Memo1->font();
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    chosen.setUnderline(true);
    QFont shownAtStart;
    QColor colorAtStart;
    // Armed before Font1 is triggered, since the trigger returns only once the modal dialog has
    // closed. It records what the dialog showed at the start and then makes the choice.
    WhenModal<TFontDialog>([&](TFontDialog* dialog) {
        shownAtStart = dialog->currentFont();
        colorAtStart = dialog->SelectedColor();
        dialog->setCurrentFont(chosen);
        dialog->ColorBox->setCurrentIndex(dialog->ColorBox->findText(QStringLiteral("Navy")));
        dialog->accept();
    });
    editor->Font1->trigger();

    QCOMPARE(shownAtStart.family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(shownAtStart.pointSize(), 10);
    QCOMPARE(colorAtStart, QColor(Qt::red));
    QCOMPARE(editor->Memo1->palette().color(QPalette::Text), QColor(0, 0, 128));
    const QFont shown = editor->Memo1->font();
    QCOMPARE(shown.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(shown.pointSize(), 14);
    QVERIFY(shown.bold());
    QVERIFY(shown.underline());
    QCOMPARE(other->Memo1->font(), otherFont);
    // The name, size and colour are written, but bold and underline are not. Color=8388608 is 128
    // << 16, the blue byte of Navy (0, 0, 128).
    QCOMPARE(EntriesOf(env_->SettingsFile()),
             (QStringList{"[Font]", "Color=8388608", "Name=DejaVu Serif", "Size=14"}));
    // The store follows the file only at its next load.
    QCOMPARE(Settings.FontName, QString());

    // After the reload, a new window takes the stored font and colour, without bold or underline.
    frame_->LoadSettings();
    TEditForm* next = NewWindow();
    QCOMPARE(next->Memo1->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(next->Memo1->font().pointSize(), 14);
    QVERIFY(!next->Memo1->font().bold());
    QVERIFY(!next->Memo1->font().underline());
    QCOMPARE(next->Memo1->palette().color(QPalette::Text), QColor(0, 0, 128));
}

void TestEditCommands::fontDialogCancelledChangesNothing()
{
    TEditForm* editor = NewWindow();
    const QFont before = editor->Memo1->font();
    WhenModal<QFontDialog>([](QFontDialog* dialog) {
        dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 20));
        dialog->reject();
    });
    editor->Font1->trigger();
    QCOMPARE(editor->Memo1->font(), before);
    // Rejecting the dialog writes no settings file and leaves the font as it was.
    QVERIFY(!QFile::exists(env_->SettingsFile()));
}

void TestEditCommands::printsTheLinesInOrderInTheWindowsFont()
{
    // pdftotext reads the pages' text and pdffonts lists the fonts in the PDF; without both, the
    // test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        QSKIP("pdftotext and pdffonts (poppler-utils) are needed to read the printouts");
    // The empty line prints as nothing that PagesOf keeps, so three lines remain. The tab in the
    // first line leaves its exact spacing open, hence the start and end checks.
    TEditForm* editor = NewWindow("start:\tmov ax, 4C00h\n\tint 21h\n\nend start\n");
    editor->Memo1->setFont(QFont(QStringLiteral("DejaVu Serif"), 11));
    PrintThroughDialog(editor, Work("out.pdf"));

    const QList<QStringList> pages = PagesOf(Work("out.pdf"));
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().size(), 3);
    QVERIFY(pages.first()[0].startsWith("start:"));
    QVERIFY(pages.first()[0].endsWith("mov ax, 4C00h"));
    QCOMPARE(pages.first()[1], QStringLiteral("int 21h"));
    QCOMPARE(pages.first()[2], QStringLiteral("end start"));
    // The window's font must be in the PDF; pdffonts names it without the space, as "DejaVuSerif".
    QVERIFY(RunProgram(QStringLiteral("pdffonts"), {Work("out.pdf")}).contains("DejaVuSerif"));
}

void TestEditCommands::printBreaksPagesWhereLinesNoLongerFit()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printouts");
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0'));
    TEditForm* editor = NewWindow(lines.join('\n'));
    PrintThroughDialog(editor, Work("long.pdf"));
    const QList<QStringList> pages = PagesOf(Work("long.pdf"));
    QVERIFY(pages.size() >= 2);
    QCOMPARE(LinesOf(pages), lines);
    // The number of lines per page is taken from page 1, and every page but the last must hold
    // that many.
    const qsizetype perPage = pages.first().size();
    for (qsizetype i = 0; i + 1 < pages.size(); ++i)
        QCOMPARE(pages[i].size(), perPage);

    // A page full to its last line, then a final line break: the empty line after it is not
    // printed, so no second page begins.
    editor->Memo1->setPlainText(lines.mid(0, perPage).join('\n') + '\n');
    PrintThroughDialog(editor, Work("full.pdf"));
    // The single page holds exactly the first perPage lines.
    QCOMPARE(PagesOf(Work("full.pdf")), QList<QStringList>{lines.mid(0, perPage)});

    // A form feed in the text begins a new page.
    editor->Memo1->setPlainText("first\fsecond\nthird");
    PrintThroughDialog(editor, Work("formfeed.pdf"));
    // With blanks removed, page 1 holds only "first", and the line break after "second" starts no
    // new page.
    QCOMPARE(PagesOf(Work("formfeed.pdf")), (QList<QStringList>{{"first"}, {"second", "third"}}));
}

void TestEditCommands::printsWrappedLinesAsShown()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printouts");
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    TEditForm* editor = NewWindow(text);
    // At 260 pixels wide, the unwrapped text still prints as one line.
    editor->resize(260, 300);
    PrintThroughDialog(editor, Work("unwrapped.pdf"));
    QCOMPARE(LinesOf(PagesOf(Work("unwrapped.pdf"))), QStringList{text});

    editor->WordWrap1->trigger();
    // With wrapping on, the printout must match the lines the window shows, trimmed; at this width
    // there are at least three.
    const QStringList shown = Trimmed(editor->Memo1->displayedLines());
    QVERIFY(shown.size() >= 3);
    PrintThroughDialog(editor, Work("wrapped.pdf"));
    QCOMPARE(LinesOf(PagesOf(Work("wrapped.pdf"))), shown);
    // DisplayedLines on the window gives the same lines as its display.
    QCOMPARE(Trimmed(DisplayedLines(editor->Memo1)), shown);
}

void TestEditCommands::printsAnEmptyJobForAnEmptyText()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printouts");
    TEditForm* editor = NewWindow();
    PrintThroughDialog(editor, Work("empty.pdf"));
    // An empty text still makes a PDF, with one page and no text.
    QVERIFY(QFile::exists(Work("empty.pdf")));
    const QList<QStringList> pages = PagesOf(Work("empty.pdf"));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().isEmpty());
}

void TestEditCommands::printCancelledPrintsNothing()
{
    TEditForm* editor = NewWindow("nop");
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setOutputFileName(Work("cancelled.pdf"));
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    editor->Print1->trigger();
    // The rejected dialog prints nothing, so no file is written.
    QVERIFY(!QFile::exists(Work("cancelled.pdf")));
}

void TestEditCommands::printerFailureShowsTheErrorBox()
{
    TEditForm* editor = NewWindow("nop");
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the printer cannot open the file.
    Printer()->setOutputFileName(Work("no such folder/out.pdf"));
    // The dialog itself would refuse the file: the printer fails only once the dialog is done.
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->QDialog::done(QDialog::Accepted); });
    QString message;
    // CatchErrorBox puts the error box's text into message.
    CatchErrorBox(&message);
    editor->Print1->trigger();
    QVERIFY2(message.startsWith("Cannot open the printer"), qPrintable(message));
    // The error leaves the window open.
    QCOMPARE(frame_->MDIChildCount(), 1);
}

void TestEditCommands::printSetupHoldsForLaterPrinting()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is needed to read the printouts");
    // The set-up dialog has nothing to say about the printer on the console.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]rint|[Pp]age")));
    TEditForm* editor = NewWindow("nop");
    // The printer is set to portrait A4 before the set-up, so A5 across in the file can come only
    // from the dialog.
    Printer()->setPageOrientation(QPageLayout::Portrait);
    Printer()->setPageSize(QPageSize(QPageSize::A4));
    WhenModal<TPrinterSetupDialog>([this](TPrinterSetupDialog* dialog) {
        // Picks the PDF entry, replaces the file name by typing, chooses A5, then clicks Landscape
        // and OK.
        dialog->PrinterBox->setCurrentIndex(dialog->PrinterBox->findText(TPrinterSetupDialog::PdfPrinter()));
        dialog->FileBox->selectAll();
        QTest::keyClicks(dialog->FileBox, Work("setup.pdf"));
        dialog->PaperBox->setCurrentIndex(dialog->PaperBox->findText(QStringLiteral("A5")));
        QTest::mouseClick(dialog->Landscape, Qt::LeftButton);
        QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    editor->PrintSetup1->trigger();

    // Another window prints on the printer as set up: into the file chosen, A5 across.
    TEditForm* other = NewWindow("nop");
    // A second window prints after the set-up, so the settings belong to the shared printer, not
    // to the window that made them.
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    other->Print1->trigger();
    // Portrait A4 is restored before the checks, so a failing check still leaves the shared
    // printer in its earlier state.
    Printer()->setPageOrientation(QPageLayout::Portrait);
    Printer()->setPageSize(QPageSize(QPageSize::A4));
    const QString info = QString::fromUtf8(RunProgram(QStringLiteral("pdfinfo"), {Work("setup.pdf")}));
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    // Across, the page's width is A5's height. A5 is about 420 by 595 points, so pdfinfo must
    // report 595 x 420.
    QCOMPARE(qRound(size.captured(1).toDouble()), qRound(a5.height()));
    QCOMPARE(qRound(size.captured(2).toDouble()), qRound(a5.width()));
}

void TestEditCommands::printSetupOffersEveryPrinterAndCancelKeepsThePrinter()
{
    TEditForm* editor = NewWindow("nop");
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setOutputFileName(Work("kept.pdf"));
    Printer()->setPageOrientation(QPageLayout::Portrait);
    QStringList offered;
    QString fileShown;
    WhenModal<TPrinterSetupDialog>([&offered, &fileShown](TPrinterSetupDialog* dialog) {
        for (int i = 0; i < dialog->PrinterBox->count(); ++i)
            offered << dialog->PrinterBox->itemText(i);
        fileShown = dialog->FileBox->text();
        QTest::mouseClick(dialog->Landscape, Qt::LeftButton);
        dialog->FileBox->clear();
        QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    editor->PrintSetup1->trigger();
    // The printer list holds the system's printers in their order, with the PDF entry last.
    QCOMPARE(offered, QPrinterInfo::availablePrinterNames() << TPrinterSetupDialog::PdfPrinter());
    QCOMPARE(fileShown, Work("kept.pdf"));
    // Cancel discards both the landscape choice and the cleared file name.
    QCOMPARE(Printer()->outputFileName(), Work("kept.pdf"));
    QCOMPARE(Printer()->pageLayout().orientation(), QPageLayout::Portrait);
}

void TestEditCommands::topicSearch_data()
{
    QTest::addColumn<EditItem>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("topic");
    // On the text "\tMOV ax, bx".
    QTest::newRow("Asm, MOV selected") << &TEditForm::AsmTopicSearch1 << 1 << 4 << "asm.html" << "mov";
    // Characters 1 to 4 are "MOV". The topic looked up is "mov", in lower case, which is the
    // anchor name in HelpPage.
    QTest::newRow("X86, MOV selected") << &TEditForm::X86TopicSearch1 << 1 << 4 << "x86.html" << "mov";
    // With nothing selected the contents open, with an empty topic.
    QTest::newRow("X86, nothing selected: the contents") << &TEditForm::X86TopicSearch1 << 2 << 2 << "x86.html" << "";
}

void TestEditCommands::topicSearch()
{
    QFETCH(EditItem, item);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, helpFile);
    QFETCH(QString, topic);
    WriteFile(Work("asm.html"), HelpPage);
    WriteFile(Work("x86.html"), HelpPage);
    TEditForm* editor = NewWindow("\tMOV ax, bx");
    // The help files are set after the window exists, and the commands read them when triggered.
    Settings.AsmHelpFile = Work("asm.html");
    Settings.X86HelpFile = Work("x86.html");
    Select(editor->Memo1, start, end);

    (editor->*item)->trigger();

    QCOMPARE(Application::HelpFile(), Work(helpFile));
    THelpViewer* viewer = HelpViewer();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentFile(), Work(helpFile));
    QCOMPARE(viewer->CurrentTopic(), topic);
    // A hidden message means the topic was found.
    QVERIFY(!viewer->Message->isVisible());
    viewer->hide();
}

void TestEditCommands::topicSearchWithoutHelpFileSaysWhereToSetIt()
{
    HelpViewer()->hide();
    // An earlier help file is set so the test can see that it is kept when Asm Topic Search has no
    // file of its own.
    Application::SetHelpFile(QStringLiteral("earlier.hlp"));
    TEditForm* editor = NewWindow("MOV");
    // Only the X86 file is set, and the Asm command must not use it.
    Settings.X86HelpFile = QStringLiteral("x86.html");
    editor->SelectAll1->trigger();
    QString message;
    WhenModal<QMessageBox>([&message](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    editor->AsmTopicSearch1->trigger();
    QCOMPARE(message, QStringLiteral("No help file is set for Asm Topic Search. Set one in Configure, as \"Asm Help File\" "
                                     "under \"Help Files\"."));
    QCOMPARE(Application::HelpFile(), QStringLiteral("earlier.hlp"));
    QVERIFY(!HelpViewer()->isVisible());
}

// The selected word is found by the WinHelp context hash, without regard to letter case.
void TestEditCommands::topicSearchInWinHelpFile()
{
    // MakeWinHelp builds x86.hlp from the test source x86help.but and must succeed.
    QVERIFY(MakeWinHelp(QFINDTESTDATA("../x86help.but"), Work("x86.hlp")));
    TEditForm* editor = NewWindow("\tMOV ax, bx");
    Settings.X86HelpFile = Work("x86.hlp");
    Select(editor->Memo1, 1, 4);

    editor->X86TopicSearch1->trigger();

    THelpViewer* viewer = HelpViewer();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentFile(), Work("x86.hlp"));
    // The topic shown is titled "Chapter 1: MOV".
    QCOMPARE(viewer->CurrentTopic(), QString("Chapter 1: MOV"));
    QVERIFY(viewer->Browser->toPlainText().contains("MOV copies its source to its destination."));
    QVERIFY(!viewer->Message->isVisible());
    viewer->hide();
}

void TestEditCommands::helpKeyLooksUpWord_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("topic"); // empty: the contents
    QTest::addColumn<bool>("notFound");
    // In "\tmov [x], mov\n\tadd ax, 1", 10 to 13 is the second "mov", 3 is inside the first, and 4
    // is just after it. 16 is inside "add", 6 is before "x" and 0 is before the tab.
    QTest::newRow("selection") << 10 << 13 << "Chapter 1: MOV" << false;
    QTest::newRow("caret inside a word") << 3 << 3 << "Chapter 1: MOV" << false;
    QTest::newRow("caret after a word") << 4 << 4 << "Chapter 1: MOV" << false;
    QTest::newRow("other word at the caret") << 16 << 16 << "Chapter 2: ADD" << false;
    // "x" has no topic, so the contents open with the not-found message shown.
    QTest::newRow("unknown word") << 6 << 6 << "" << true;
    // There is no word at the caret, so the contents open with no message.
    QTest::newRow("caret on no word") << 0 << 0 << "" << false;
}

// F1 looks the selection up, or the word at the caret when nothing is selected.
void TestEditCommands::helpKeyLooksUpWord()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, topic);
    QFETCH(bool, notFound);
    QVERIFY(MakeWinHelp(QFINDTESTDATA("../x86help.but"), Work("x86.hlp")));
    TEditForm* editor = NewWindow("\tmov [x], mov\n\tadd ax, 1");
    Settings.X86HelpFile = Work("x86.hlp");
    editor->Memo1->setSelection(anchor, caret);
    // Focus goes to the text area so that F1 reaches it.
    editor->Memo1->setFocus();

    QTest::keyClick(editor->Memo1, Qt::Key_F1);

    THelpViewer* viewer = HelpViewer();
    // The viewer may show only after events are processed, hence QTRY_VERIFY.
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentFile(), Work("x86.hlp"));
    QCOMPARE(viewer->CurrentTopic(), topic);
    QCOMPARE(viewer->Message->isVisible(), notFound);
    viewer->hide();
}

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
