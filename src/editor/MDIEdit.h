#pragma once

#include "FileDialogState.h"
#include "FileStamp.h"
#include "Forms.h"
#include "OnDemand.h"
#include "TextFile.h"

#include <QMdiSubWindow>

class QAction;
class QFileDialog;
class TFontDialog;
class QKeyEvent;
class QMenu;
class QPrintDialog;
class TAsmTextColours;
class TFindDialog;
class TTextArea;
class TPrinterSetupDialog;
class TWorkbench;

// An editor window: one plain-text document inside the workbench. Its caption is the
// workbench's current file name.
class TEditForm : public QMdiSubWindow {
    Q_OBJECT

public:
    // Creates the window inside Owner's MDI area, hidden until shown.
    explicit TEditForm(TWorkbench* Owner);
    ~TEditForm() override;

    // Face, size and colour from the settings store; raises ERangeError for a colour out of range.
    void ApplyStoredFont();
    // Loads the file whole; the caption becomes its name part. Raises EFOpenError or ENotTextError.
    void Open(const QString& FileName);
    // Writes the text beside the file and puts it in place, the previous file becoming the
    // backup; asks first when another program changed the file. An untitled window runs SaveAs.
    void Save();
    // Asks for a name, starting in the folder the settings file names, and saves under it.
    void SaveAs();
    // Puts the caret at the start of line Line (from 1) and marks the line, scrolls it into view
    // and gives the text the focus; a line past the end of the file shows its last line.
    void ShowLine(int Line);
    // The line ends the text is saved with, and whether the file as read had others too.
    TLineEnds LineEnds() const { return format_.LineEnds; }

    // The file as passed to Open or returned by the save dialog; empty for a window never saved.
    QString FileName;

    TTextArea* Memo1 = nullptr;
    TMainMenu MainMenu1;

    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* NewFromTemplate1 = nullptr; // an addition: the road's first program in a new file
    QAction* Open1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Exit1 = nullptr;

    QMenu* Edit1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* FindPrevious1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* GoToLine1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QMenu* LineEnds1 = nullptr;
    QAction* CrLf1 = nullptr;
    QAction* Lf1 = nullptr;
    QAction* Cr1 = nullptr;

    QMenu* Character1 = nullptr;
    QAction* Left1 = nullptr;
    QAction* Right1 = nullptr;
    QAction* Center1 = nullptr;
    QAction* WordWrap1 = nullptr;
    QAction* Font1 = nullptr;
    QAction* LineNumbers1 = nullptr;
    QAction* Colours1 = nullptr;

    QMenu* MemoPopUp = nullptr;
    QAction* Cut2 = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* AsmTopicSearch1 = nullptr;
    QAction* X86TopicSearch1 = nullptr;
    QAction* Undo2 = nullptr;
    QAction* Redo2 = nullptr;
    QAction* X86HelpKey = nullptr; // F1: the selection or the word at the caret in the x86 help

    // Each dialog is made when it is asked for and released after its use. The printer dialogs
    // read the program's printer when they are made, so each use shows it as it is set up now.
    TOnDemand<QFileDialog> SaveFileDialog;
    TOnDemand<TFontDialog> FontDialog1;
    TOnDemand<QPrintDialog> PrintDialog1;
    TOnDemand<TPrinterSetupDialog> PrinterSetupDialog1;
    // Made at its first use, it stays beside the window until the window closes.
    TFindDialog* FindDialog1 = nullptr;

public slots:
    void New1Click();
    void NewFromTemplate1Click();
    void Open1Click();
    void Close1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click();
    void Memo1Change();
    void FormCloseQuery(bool& CanClose);
    void FormClose(TCloseAction& Action);

    // The editor commands.
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void Delete();
    void SelectAll();
    void SetEditItems();
    void SetPopUpItems();
    void AlignClick(QAction* Sender);
    void SetWordWrap();
    void SetFont();
    void Print1Click();
    void PrintSetup1Click();
    void AsmTopicSearch1Click();
    void X86TopicSearch1Click();
    void X86HelpKeyPress();

    // Additions for learners: searching, going to a line, line numbers and colours.
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    void Replace1Click();
    void GoToLine1Click();
    void LineNumbers1Click();
    void Colours1Click();
    // The Edit menu's Line Ends: the text is to be saved with Style, which modifies the window.
    void SetLineEnd(TLineEnd Style);

signals:
    void LineEndsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMemo();
    // The text colour, carried by Memo1's palette.
    void SetTextColor(const QColor& color);
    QColor TextColor() const;
    void CreateMainMenu();
    void CreatePopUpMenu();
    void CreateLearnerItems();
    void CreateUndoItems();
    void CreateLineEndItems();
    void CreateRecentItems();
    // Takes the encoding and line ends to save with, and shows them.
    void SetFormat(const TTextFormat& format);
    // Shows line numbers and colours as the Character menu's items say.
    void ApplyLooks();
    TFindDialog* FindDialog();
    QFileDialog* CreateSaveFileDialog();
    void ConnectHandlers();
    // Whether the file on disk may be replaced: it is as loaded or last saved, or the user
    // agrees to replace another program's version of it.
    bool MayReplaceFileOnDisk();
    // The save dialog's choice, refusing read-only files and write-protected folders; empty when
    // cancelled.
    QString AskSaveName();
    void WriteFile(FileSystem::TReplacement::TLookUp lookUp);
    // Enables the clipboard items for the clipboard's contents and the selection.
    void UpdateEditItems();
    // Writes the text's colour, face and size to the settings file.
    void SaveFontSettings();
    // Looks Selection up in HelpFile. Item and Setting name the menu item and its help file's
    // setting for a message when HelpFile is not set.
    void TopicSearch(const QString& HelpFile, const QString& item, const QString& setting, const QString& selection);
    // Whether Key is the shortcut of an Edit item that may act now.
    bool IsEnabledEditShortcut(const QKeyEvent* Key) const;

    TWorkbench* workbench_ = nullptr; // the workbench holding this window
    TTextFormat format_;
    TFileStamp loaded_; // the file as loaded or last saved
    TAsmTextColours* asmColours_ = nullptr;
    TFileDialogState saveDialogState_;
};
