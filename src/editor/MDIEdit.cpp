/*
 * Builds and runs one editor window. The constructor makes the text area, the menus and the pop-up
 * menu, wires the menu items to their handlers, and sets the line ends a new text is saved with.
 * Open reads a file through the progress dialog and records its stamp and format. Closing asks
 * about unsaved changes through FormCloseQuery before the window is freed. The Edit and pop-up
 * items are enabled from the clipboard and the selection each time their menu opens. An event
 * filter lets an enabled Edit item take its shortcut away from the text area.
 */
#include "MDIEdit.h"

#include "Captions.h"
#include "EditCommands.h"
#include "Errors.h"
#include "FileDialogs.h"
#include "FileNames.h"
#include "FileReplacement.h"
#include "FileSystem.h"
#include "FontDialog.h"
#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpMenu.h"
#include "LoadProgress.h"
#include "Pictures.h"
#include "PrinterSetupDialog.h"
#include "PrinterText.h"
#include "Roads.h"
#include "Printers.h"
#include "SettingKeys.h"
#include "SettingsStore.h"
#include "TextArea.h"
#include "WindowPlacement.h"
#include "Workbench.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>

namespace {

// The caption until a file is opened or saved; the close question quotes it too.
const QString Untitled = QStringLiteral("Untitled");
// Appended to the caption by Memo1Change while the text differs from the file.
const QString ModifiedSuffix = QStringLiteral(" - modified");

// The window's design font: the desktop's fixed-pitch face at 17 pixels.
QFont DesignFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Sized in pixels, so the font has no point size; SaveFontSettings allows for that.
    font.setPixelSize(17);
    return font;
}

QAction* AddItem(QMenu* menu, const QString& caption, const QString& shortcut = QString())
{
    QAction* item = menu->addAction(caption);
    // An empty shortcut string gives an empty sequence, so the item has no key.
    item->setShortcut(QKeySequence(shortcut));
    return item;
}

QAction* AddCheckItem(QMenu* menu, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setCheckable(true);
    return item;
}

} // namespace

// Each dialog holder gets a factory that runs at first use. The save dialog also gets a callback
// that hands the dialog to saveDialogState_ when it is released.
TEditForm::TEditForm(TWorkbench* Owner)
    : SaveFileDialog([this]() { return CreateSaveFileDialog(); },
                     [this](const QFileDialog* dialog) { saveDialogState_.Keep(dialog); }),
      FontDialog1([this]() { return new TFontDialog(this); }),
      PrintDialog1([this]() { return new QPrintDialog(Printer(), this); }),
      PrinterSetupDialog1([this]() { return new TPrinterSetupDialog(Printer(), this); })
{
    DeclareForm(this);
    workbench_ = Owner;
    // The window is deleted once a close goes through, which FormClose allows by choosing caFree.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Untitled);
    setWindowIcon(EditorIcon());
    CreateMemo();
    CreateMainMenu();
    CreatePopUpMenu();
    CreateUndoItems();
    // ConnectHandlers refers to Memo1 and to the items, so it runs after every Create call.
    ConnectHandlers();
    // A new text ends its lines as the road's files do; a file opened keeps its own.
    SetFormat({format_.Encoding, {Roads::Info(Settings.Road).DosLineEnds ? TLineEnd::CrLf : TLineEnd::Lf, false}});
    // Without an owner, the window belongs to no MDI area and is not placed.
    if (Owner) {
        Owner->WindowArea()->addSubWindow(this);
        PlaceNewChild(this);
    }
    Captions::FitFileCaption(this);
}

TEditForm::~TEditForm() = default;

void TEditForm::CreateMemo()
{
    Memo1 = new TTextArea(this);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Right-clicks then raise customContextMenuRequested, which ConnectHandlers answers with
    // MemoPopUp.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Memo1 carries the window's font and text colour.
    Memo1->setFont(DesignFont());
    SetTextColor(Qt::black);
    // The filter lets eventFilter give enabled Edit shortcuts to their items before the text area
    // takes the keys.
    Memo1->installEventFilter(this);
    setWidget(Memo1);
}

void TEditForm::CreateMainMenu()
{
    File1 = new QMenu(QStringLiteral("&File"), this);
    New1 = AddItem(File1, QStringLiteral("&New"), QStringLiteral("Ctrl+N"));
    NewFromTemplate1 = AddItem(File1, QStringLiteral("New from Te&mplate..."));
    Open1 = AddItem(File1, QStringLiteral("&Open"), QStringLiteral("Ctrl+O"));
    Close1 = AddItem(File1, QStringLiteral("&Close"));
    N1 = File1->addSeparator();
    Save1 = AddItem(File1, QStringLiteral("&Save"), QStringLiteral("Ctrl+S"));
    SaveAs1 = AddItem(File1, QStringLiteral("Save &As..."));
    N2 = File1->addSeparator();
    Print1 = AddItem(File1, QStringLiteral("&Print"), QStringLiteral("Ctrl+P"));
    PrintSetup1 = AddItem(File1, QStringLiteral("Prin&t Setup..."));
    N3 = File1->addSeparator();
    Exit1 = AddItem(File1, QStringLiteral("E&xit"));

    Edit1 = new QMenu(QStringLiteral("&Edit"), this);
    Cut1 = AddItem(Edit1, QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"));
    Copy1 = AddItem(Edit1, QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"));
    Paste1 = AddItem(Edit1, QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"));
    Delete1 = AddItem(Edit1, QStringLiteral("De&lete"), QStringLiteral("Del"));
    Edit1->addSeparator();
    SelectAll1 = AddItem(Edit1, QStringLiteral("Select &All"));

    Character1 = new QMenu(QStringLiteral("&Character"), this);
    Left1 = AddCheckItem(Character1, QStringLiteral("&Left"));
    // Left starts checked, and AlignClick keeps exactly one of the three checked after that.
    Left1->setChecked(true);
    Right1 = AddCheckItem(Character1, QStringLiteral("&Right"));
    Center1 = AddCheckItem(Character1, QStringLiteral("&Center"));
    Character1->addSeparator();
    WordWrap1 = AddCheckItem(Character1, QStringLiteral("&WordWrap"));
    Character1->addSeparator();
    Font1 = AddItem(Character1, QStringLiteral("&Font..."));

    CreateLearnerItems();
    CreateLineEndItems();
    CreateRecentItems();
    MainMenu1 = {{File1, 0}, {Edit1, 1}, {Character1, 1}};
}

void TEditForm::CreatePopUpMenu()
{
    MemoPopUp = new QMenu(this);
    Cut2 = MemoPopUp->addAction(QStringLiteral("Cut"));
    Copy2 = MemoPopUp->addAction(QStringLiteral("Copy"));
    Paste2 = MemoPopUp->addAction(QStringLiteral("Paste"));
    AsmTopicSearch1 = MemoPopUp->addAction(QStringLiteral("Asm Topic Search"));
    X86TopicSearch1 = MemoPopUp->addAction(QStringLiteral("X86 Topic Search"));
    X86HelpKey = new QAction(this);
    X86HelpKey->setShortcut(QKeySequence(Qt::Key_F1));
    X86HelpKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // F1 acts only while the focus is in this window or its children. Adding the action to the
    // window makes the key work without a menu item.
    addAction(X86HelpKey);
}

QFileDialog* TEditForm::CreateSaveFileDialog()
{
    QFileDialog* dialog = NewFileDialog(this, QStringLiteral("Save As"), QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // Each dialog is released after its use, so a new one is set up from the state kept from the
    // last.
    saveDialogState_.ShowIn(dialog);
    return dialog;
}

void TEditForm::ConnectHandlers()
{
    const std::pair<QAction*, void (TEditForm::*)()> items[] = {
        {New1, &TEditForm::New1Click},
        {NewFromTemplate1, &TEditForm::NewFromTemplate1Click},
        {Open1, &TEditForm::Open1Click},
        {Close1, &TEditForm::Close1Click},
        {Save1, &TEditForm::Save1Click},
        {SaveAs1, &TEditForm::SaveAs1Click},
        {Print1, &TEditForm::Print1Click},
        {PrintSetup1, &TEditForm::PrintSetup1Click},
        {Exit1, &TEditForm::Exit1Click},
        {Cut1, &TEditForm::CutToClipboard},
        {Copy1, &TEditForm::CopyToClipboard},
        {Paste1, &TEditForm::PasteFromClipboard},
        {Delete1, &TEditForm::Delete},
        {SelectAll1, &TEditForm::SelectAll},
        {WordWrap1, &TEditForm::SetWordWrap},
        {Font1, &TEditForm::SetFont},
        {Cut2, &TEditForm::CutToClipboard},
        {Copy2, &TEditForm::CopyToClipboard},
        {Paste2, &TEditForm::PasteFromClipboard},
        {AsmTopicSearch1, &TEditForm::AsmTopicSearch1Click},
        {X86TopicSearch1, &TEditForm::X86TopicSearch1Click},
        {X86HelpKey, &TEditForm::X86HelpKeyPress},
        {Find1, &TEditForm::Find1Click},
        {FindNext1, &TEditForm::FindNext1Click},
        {FindPrevious1, &TEditForm::FindPrevious1Click},
        {Replace1, &TEditForm::Replace1Click},
        {GoToLine1, &TEditForm::GoToLine1Click},
        {LineNumbers1, &TEditForm::LineNumbers1Click},
        {Colours1, &TEditForm::Colours1Click},
    };
    // Each item calls its member function through a pointer, so one loop wires the whole table.
    // The cut, copy and paste handlers serve both the Edit and pop-up items.
    for (const auto& [item, handler] : items)
        ConnectHandler(item, &QAction::triggered, this, [this, handler = handler]() { (this->*handler)(); });
    // The three alignment items share AlignClick, which is told which item was clicked.
    for (QAction* item : {Left1, Right1, Center1})
        ConnectHandler(item, &QAction::triggered, this, [this, item]() { AlignClick(item); });
    // Both menus refresh their items just before they show, so the items match the clipboard and
    // selection at that moment.
    ConnectHandler(Edit1, &QMenu::aboutToShow, this, [this]() { SetEditItems(); });
    ConnectHandler(MemoPopUp, &QMenu::aboutToShow, this, [this]() { SetPopUpItems(); });
    ConnectHandler(Memo1, &TTextArea::textChanged, this, [this]() { Memo1Change(); });
    // The position comes relative to the text area's viewport and is mapped to the screen for the
    // pop-up.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MemoPopUp->popup(Memo1->viewport()->mapToGlobal(at)); });
}

void TEditForm::ApplyStoredFont()
{
    QFont font = Memo1->font();
    // An empty name or a size of 0 or less keeps the current face or size, so missing settings
    // leave the design font as it is.
    if (!Settings.FontName.isEmpty())
        font.setFamily(Settings.FontName);
    if (Settings.FontSize > 0)
        font.setPointSize(Settings.FontSize);
    Memo1->setFont(font);
    SetTextColor(ColorOf(Settings.FontColor));
}

void TEditForm::SetTextColor(const QColor& color)
{
    // The palette is copied, its Text colour changed and the whole set back, which keeps Memo1's
    // other colours.
    QPalette colors = Memo1->palette();
    colors.setColor(QPalette::Text, color);
    Memo1->setPalette(colors);
}

QColor TEditForm::TextColor() const
{
    return Memo1->palette().color(QPalette::Text);
}

void TEditForm::Open(const QString& FileName)
{
    // Taken before reading, so that a change while the file is read counts as one.
    const TFileStamp stamp = FileSystem::StampOf(FileName);
    const std::optional<TTextFormat> format = LoadShowingProgress(FileName, Memo1->buffer(), parentWidget());
    // A cancelled load throws before anything else changes, so FileName, the stamp and the format
    // stay those of the previous text.
    if (!format)
        throw ECancelled();
    this->FileName = FileName;
    loaded_ = stamp;
    // The buffer was filled directly, so Memo1 is told its text was replaced before the format and
    // looks are set for the new file.
    Memo1->textReplaced();
    SetFormat(*format);
    ApplyLooks();
    setWindowTitle(FileNames::ExtractFileName(FileName));
}

void TEditForm::ShowLine(int Line)
{
    const TTextBuffer& text = Memo1->buffer();
    const qsizetype last = text.LineCount() - 1;
    // The empty line behind a final line end is no line of the file.
    const qsizetype lastOfFile = last > 0 && text.LineLength(last) == 0 ? last - 1 : last;
    const qsizetype line = std::clamp<qsizetype>(Line - 1, 0, lastOfFile);
    // Marked rather than selected: the first key typed must not replace the line.
    Memo1->setCaret(text.LineStart(line));
    Memo1->markLine(line);
    Memo1->centerCaret();
    Memo1->setFocus();
}

void TEditForm::New1Click()
{
    // A window without a workbench does nothing for New, and the same holds for New from Template,
    // Open and Exit below.
    if (workbench_)
        workbench_->NewChild();
}

void TEditForm::NewFromTemplate1Click()
{
    if (workbench_)
        workbench_->NewFromTemplate();
}

void TEditForm::Open1Click()
{
    if (workbench_)
        workbench_->OpenChild();
}

void TEditForm::Close1Click()
{
    // close() runs closeEvent, which asks about unsaved changes.
    close();
}

void TEditForm::Save1Click()
{
    Save();
}

void TEditForm::SaveAs1Click()
{
    SaveAs();
}

void TEditForm::Exit1Click()
{
    if (workbench_)
        workbench_->Exit1Click();
}

// Untitled windows keep their caption whatever the text does.
void TEditForm::Memo1Change()
{
    // An undo back to the text as saved takes the mark off again.
    if (!FileName.isEmpty())
        setWindowTitle(FileNames::DisplayName(FileName) + (Memo1->isModified() ? ModifiedSuffix : QString()));
}

void TEditForm::FormCloseQuery(bool& CanClose)
{
    // An unmodified text closes without a question.
    if (!Memo1->isModified())
        return;
    QMessageBox question(QMessageBox::Question, QStringLiteral("Confirm"),
                         QStringLiteral("Save Changes to '%1'?").arg(windowTitle()),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    // Yes saves, No closes without saving, and Cancel or closing the box keeps the window.
    switch (question.exec()) {
    case QMessageBox::Yes:
        Save();
        // A Save As cancelled for an untitled window keeps the window and its text.
        CanClose = !Memo1->isModified();
        break;
    case QMessageBox::No:
        break;
    default:
        CanClose = false;
    }
}

void TEditForm::FormClose(TCloseAction& Action)
{
    // caFree is what lets closeEvent pass the close on to the base class.
    Action = TCloseAction::caFree;
}

void TEditForm::closeEvent(QCloseEvent* event)
{
    // A failed save during the close question abandons the close.
    bool canClose = false;
    Dispatch([&]() {
        // The query starts out allowing the close, and FormCloseQuery can only clear that.
        bool query = true;
        FormCloseQuery(query);
        canClose = query;
    });
    if (!canClose) {
        event->ignore();
        return;
    }
    // caHide is the starting value, so only a FormClose that picks caFree lets the window close;
    // any other action ignores the event.
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    if (action == TCloseAction::caFree)
        QMdiSubWindow::closeEvent(event);
    else
        event->ignore();
}

bool TEditForm::IsEnabledEditShortcut(const QKeyEvent* Key) const
{
    // A disabled Edit menu leaves every key to the text area.
    if (!Edit1->isEnabled())
        return false;
    // The key press becomes a sequence to compare with each item's shortcut, for example Ctrl+X
    // against Cut's.
    const QKeySequence pressed(Key->keyCombination());
    for (const QAction* item : Edit1->actions()) {
        if (item->isEnabled() && !item->shortcut().isEmpty() && item->shortcut() == pressed)
            return true;
    }
    return false;
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event)
{
    // The text area claims Ctrl+X, Ctrl+C, Ctrl+V and Del for itself: while their Edit item is
    // enabled the item's command takes the key, while it is disabled the text area does.
    if (watched == Memo1 && event->type() == QEvent::ShortcutOverride
        && IsEnabledEditShortcut(static_cast<QKeyEvent*>(event))) {
        // An ignored ShortcutOverride leaves the key to the shortcut system, which triggers the
        // Edit item. Returning true keeps the text area from claiming the key.
        event->ignore();
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void TEditForm::CutToClipboard()
{
    Memo1->cut();
}

void TEditForm::CopyToClipboard()
{
    Memo1->copy();
}

void TEditForm::PasteFromClipboard()
{
    Memo1->paste();
}

void TEditForm::Delete()
{
    Memo1->removeSelectedText();
}

void TEditForm::SelectAll()
{
    Memo1->selectAll();
}

void TEditForm::SetEditItems()
{
    UpdateEditItems();
}

void TEditForm::SetPopUpItems()
{
    UpdateEditItems();
}

void TEditForm::UpdateEditItems()
{
    // Without clipboard data, or with data that holds no text, both Paste items are disabled.
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    const bool offersText = clipboard && clipboard->hasText();
    Paste1->setEnabled(offersText);
    Paste2->setEnabled(offersText);
    const bool hasSelection = Memo1->hasSelection();
    // Cut, Copy and Delete need a selection, in the Edit menu and the pop-up menu alike.
    for (QAction* item : {Cut1, Copy1, Delete1, Cut2, Copy2})
        item->setEnabled(hasSelection);
    for (QAction* item : {Undo1, Undo2})
        item->setEnabled(Memo1->isUndoAvailable());
    for (QAction* item : {Redo1, Redo2})
        item->setEnabled(Memo1->isRedoAvailable());
}

void TEditForm::AlignClick(QAction* Sender)
{
    // The items act as a radio group: only the clicked one stays checked, and its alignment is
    // applied.
    for (QAction* item : {Left1, Right1, Center1})
        item->setChecked(item == Sender);
    const std::pair<QAction*, Qt::Alignment> alignments[] = {
        {Left1, Qt::AlignLeft}, {Right1, Qt::AlignRight}, {Center1, Qt::AlignHCenter}};
    for (const auto& [item, alignment] : alignments) {
        if (item->isChecked()) {
            Memo1->setAlignment(alignment);
            return;
        }
    }
}

void TEditForm::SetWordWrap()
{
    // The item's check mark is not read. The text area's wrapping is toggled, and the mark is then
    // set to match it.
    const bool wrap = !Memo1->wordWrap();
    Memo1->setWordWrap(wrap);
    // Wrapped text needs no horizontal scroll bar, so the bar is hidden. Unwrapped, it is always
    // shown, as it was at creation.
    Memo1->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    WordWrap1->setChecked(wrap);
}

void TEditForm::SetFont()
{
    // done holds the dialog until the method returns, so the dialog is released after this use, a
    // cancel included.
    const auto done = FontDialog1.ReleaseWhenDone();
    // The dialog opens on the current face and colour, so OK without changes keeps them.
    FontDialog1->setCurrentFont(Memo1->font());
    FontDialog1->SetCurrentColor(TextColor());
    if (FontDialog1->exec() != QDialog::Accepted)
        return;
    Memo1->setFont(FontDialog1->selectedFont());
    SetTextColor(FontDialog1->SelectedColor());
    // Only an accepted choice reaches the settings file.
    SaveFontSettings();
}

void TEditForm::SaveFontSettings()
{
    const QFont font = Memo1->font();
    // The design font is sized in pixels.
    const int pointSize = font.pointSize() > 0 ? font.pointSize() : qRound(QFontInfo(font).pointSizeF());
    TIniFile file;
    Write(file, SettingKeys::FontColor, ColorValue(TextColor()));
    Write(file, SettingKeys::FontName, font.family());
    Write(file, SettingKeys::FontSize, pointSize);
}

void TEditForm::Print1Click()
{
    const auto done = PrintDialog1.ReleaseWhenDone();
    // A cancelled print dialog prints nothing.
    if (PrintDialog1->exec() != QDialog::Accepted)
        return;
    TPrinterText device(Printer(), Memo1->font(), TextColor());
    // Each line that DisplayedLines gives is printed in the window's font and colour.
    for (const QString& line : DisplayedLines(Memo1))
        device.WriteLine(line);
    device.Close();
}

void TEditForm::PrintSetup1Click()
{
    const auto done = PrinterSetupDialog1.ReleaseWhenDone();
    PrinterSetupDialog1->exec();
}

void TEditForm::AsmTopicSearch1Click()
{
    TopicSearch(Settings.AsmHelpFile, QStringLiteral("Asm Topic Search"), QStringLiteral("Asm Help File"),
                Memo1->selectedText());
}

void TEditForm::X86TopicSearch1Click()
{
    // The x86 help file setting goes through X86HelpFile, while the Asm one above is used as set.
    TopicSearch(X86HelpFile(Settings.X86HelpFile), QStringLiteral("X86 Topic Search"), QStringLiteral("X86 Help File"),
                Memo1->selectedText());
}

void TEditForm::X86HelpKeyPress()
{
    // F1 looks up WordToLookUp's word rather than the selection alone.
    TopicSearch(X86HelpFile(Settings.X86HelpFile), QStringLiteral("X86 Help"), QStringLiteral("X86 Help File"),
                WordToLookUp(Memo1));
}

void TEditForm::TopicSearch(const QString& HelpFile, const QString& item, const QString& setting,
                            const QString& selection)
{
    // An unset help file shows a message naming the setting to fill in, and no help opens.
    if (HelpFile.isEmpty()) {
        ShowMissingHelpFile(this, item, setting);
        return;
    }
    Application::SetHelpFile(HelpFile);
    // The search macro is sent only when the contents opened, so a help file that fails to open
    // gets no second command.
    if (Application::HelpCommand(HELP_CONTENTS, QString()))
        Application::HelpCommand(HELP_COMMAND, TopicSearchMacro(selection));
}
