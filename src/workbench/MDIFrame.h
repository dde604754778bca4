#pragma once

#include "CommandLineFiles.h"
#include "FileDialogState.h"
#include "FolderIndex.h"
#include "OnDemand.h"
#include "RecentFiles.h"
#include "SettingsStore.h"
#include "Workbench.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QFileDialog;
class QPushButton;
class QTimer;
class TCaretPlace;
class TLineEndPanel;
class QWidget;
class TActivationWatcher;
class TDebugCommands;
class TEditForm;
struct TToolCommand;

// The workbench: the MDI frame with its menus, button panel, lights and status bar.
class TFrameForm : public QMainWindow, public TWorkbench {
    Q_OBJECT

public:
    explicit TFrameForm(QWidget* parent = nullptr);
    ~TFrameForm() override;

    QWidget* Window() override { return this; }
    QMdiArea* WindowArea() const override { return MDIArea; }
    // The original's MDI queries.
    TEditForm* ActiveMDIChild() const override;
    int MDIChildCount() const override;
    TEditForm* MDIChildren(int index) const override;
    QString CurrentFileName() const override;
    void LoadSettings() override;
    void ShowNote(const QString& note) override;
    void ShowCommand(const QString& text) override;
    void ShowRecentFiles(QMenu* menu, QAction* before) override;
    void SavedAs(const QString& fileName) override;
    // Opens a file in a new editor window as the Open button does: the stored font, the file's
    // name as the caption, its folder as LastDir. Raises EFOpenError when it cannot be read.
    TEditForm* OpenSourceFile(const QString& FileName);
    // Opens files named on a command line, a moment at a time (see TCommandLineFiles).
    TCommandLineFiles* OpenFilesFromCommandLine(const QStringList& files);
    // Shows line Line (from 1) of a source file, marked with the caret at its start, in the
    // editor window that already holds the file (found without regard to case), or else in a
    // new one opened as the Open button would; a line past the end shows the last line.
    void ShowSourceLine(const QString& FileName, int Line);
    // Files another start of the program handed over: the workbench comes to the front, a file
    // already open comes forward, the others open as the command line's do.
    void TakeHandedFiles(const QStringList& files);

    QMdiArea* MDIArea = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* NewFromTemplate1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Separator3 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Window1 = nullptr;
    QAction* TileVert = nullptr;
    QAction* TileHoriz = nullptr;
    QAction* Cascade1 = nullptr;
    QAction* ArrangeIcons1 = nullptr;
    QAction* NextWindow1 = nullptr;
    QAction* PreviousWindow1 = nullptr;
    QAction* CloseWindow1 = nullptr;
    QAction* NextError1 = nullptr;
    QAction* PreviousError1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* NorvelHelp = nullptr;
    QAction* AsmHelp = nullptr;
    QAction* X86Help = nullptr;
    QAction* N1 = nullptr;
    QAction* About1 = nullptr;

    QFrame* Panel5 = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* AsmButton = nullptr;
    QPushButton* LinkButton = nullptr;
    QPushButton* MakeButton = nullptr;
    QPushButton* RunButton = nullptr;
    QPushButton* UnMakeButton = nullptr;
    QPushButton* ListButton = nullptr;
    QPushButton* MapButton = nullptr;
    QPushButton* ConfigureButton = nullptr;
    QPushButton* AboutButton = nullptr;

    QFrame* Panel6 = nullptr;
    QLabel* LiteObj = nullptr;
    QLabel* LiteExe = nullptr;
    QLabel* LiteLst = nullptr;
    QLabel* LiteXRF = nullptr;
    QLabel* LiteMap = nullptr;
    QLabel* LiteMake = nullptr;

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    // Where the caret of the active editor window stands, beside the file name.
    TCaretPlace* CaretPlace = nullptr;
    // The line ends of the active editor window, beside the caret's place.
    TLineEndPanel* LineEndPanel = nullptr;

    QTimer* Timer1 = nullptr;
    // The Debug menu and the debugging session it drives.
    TDebugCommands* Debug = nullptr;
    // Made when asked for and released after its use; what it showed is kept for the next.
    TOnDemand<QFileDialog> OpenFileDialog;

public slots:
    void NewChild() override;
    void NewFromTemplate() override;
    void OpenChild() override;
    void Exit1Click() override;
    void TileHorizClick();
    void Cascade1Click();
    void ArrangeIcons1Click();
    void Label1Click();
    void AsmButtonClick();
    void LinkButtonClick();
    void MakeButtonClick();
    void RunButtonClick();
    void NewButtonClick();
    void OpenButtonClick();
    void UnMakeButtonClick();
    void ListButtonClick();
    void ConfigureButtonClick();
    void AboutButtonClick();
    void MapButtonClick();
    void MDIStart();
    void AsmHelpClick();
    void About1Click();
    void X86HelpClick();
    void FormResize();
    void NorvelHelpClick();
    void TileVertClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateButtonPanel();
    void CreateLights();
    void CreateStatusBar();
    void ConnectHandlers();
    void MergeMenus();
    void FillWindowMenu();
    void LeaveCloseKeyToTheMenu(QMdiSubWindow* window);
    bool EditorsMayClose();
    TEditForm* CreateEditor();
    void ShowChild(TEditForm* child);
    void StartTool(const TToolCommand& command);
    void OpenViewer(const QString& extension);
    TEditForm* FindEditor(const QString& FileName) const;
    QFileDialog* CreateOpenFileDialog();
    // The name of the file New from Template makes; empty when the user cancels.
    QString AskTemplateFileName();

    TActivationWatcher* activation_ = nullptr;
    QRect writtenPlacement_;
    TFolderIndex productFolders_;
    TFileDialogState openDialogState_;
    // The editor active last: the file the lights and buttons serve while another window (the
    // CPU window) is active.
    QPointer<TEditForm> lastEditor_;
    TRecentFiles recentFiles_;
};

extern TFrameForm* FrameForm;
