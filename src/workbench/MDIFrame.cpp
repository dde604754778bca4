/*
 * Runs the workbench's main window. It builds the menus, tool buttons, lights and status bar
 * around an MDI area of editor windows, and serves the active-child, file-name, note and
 * recent-file requests of editors and the Debug menu. A half-second timer runs Label1Click, which
 * refreshes the clock, the file name, the buttons and the lights, and writes the settings whenever
 * they are marked changed. OpenSourceFile is the common path for opening files: it creates the
 * editor, then records its folder and adds it to the recent files. Closing asks each editor in
 * turn, and one refusal keeps the window open.
 */
#include "MDIFrame.h"

#include "About.h"
#include "BuildProducts.h"
#include "ClickLabel.h"
#include "Clock.h"
#include "Config.h"
#include "ConsoleLinks.h"
#include "ConsoleMenu.h"
#include "ConsoleWindow.h"
#include "Controls.h"
#include "DebugCommands.h"
#include "DialogOwner.h"
#include "Errors.h"
#include "FileDialogs.h"
#include "FileNames.h"
#include "FileSystem.h"
#include "FormLook.h"
#include "LineColumn.h"
#include "Forms.h"
#include "HelpMenu.h"
#include "MDIEdit.h"
#include "Pictures.h"
#include "ProgramFiles.h"
#include "ProgramStarter.h"
#include "ToolCommands.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

// The one main window, null until it is constructed.
TFrameForm* FrameForm = nullptr;

TFrameForm::TFrameForm(QWidget* parent)
    : QMainWindow(parent),
      OpenFileDialog([this]() { return CreateOpenFileDialog(); },
                     [this](const QFileDialog* dialog) { openDialogState_.Keep(dialog); })
{
    DeclareForm(this);
    setWindowTitle(QStringLiteral("Norvel"));
    setWindowIcon(WorkbenchIcon());
    // Every other window of the program without an icon of its own (the help viewer, the
    // consoles) carries the workbench's.
    QApplication::setWindowIcon(WorkbenchIcon());
    // This is only a starting rectangle: MDIStart applies the stored placement once the settings
    // load.
    setGeometry(360, 256, 640, 480);

    CreateMenus();
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    CreateButtonPanel();
    CreateLights();
    MDIArea = new QMdiArea(central);
    // Debug has to exist before MergeMenus runs, because MergeMenus places Debug->Debug1 in the
    // menu bar.
    Debug = new TDebugCommands(this);
    row->addWidget(Panel5);
    row->addWidget(MDIArea);
    outer->addLayout(row);
    CreateStatusBar();
    outer->addWidget(Panel1);
    setCentralWidget(central);

    // The timer has to exist before ConnectHandlers wires its timeout to Label1Click.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    ConnectHandlers();
    MergeMenus();
    NewButton->setFocus();
    Dispatch([this]() { MDIStart(); });
    Timer1->start();
    // If the timer fails to start, construction throws EOutOfResources instead of leaving a
    // workbench whose buttons and lights never refresh.
    if (!Timer1->isActive())
        throw EOutOfResources();
    new TDialogOwner(this);
    TConsoleWindow::OpenOver(MDIArea);
    // Every activation of the workbench runs MDIStart again, which reloads the settings and
    // reapplies the stored placement.
    activation_ = new TActivationWatcher(this, [this]() { Dispatch([this]() { MDIStart(); }); });
    connect(TSourceLineChoices::Instance(), &TSourceLineChoices::Chosen, this,
            [this](const QString& fileName, int line, const QString& text) {
                Dispatch([&]() {
                    // A chosen source line opens or raises its file at that line, and the chosen
                    // text is shown as a note.
                    ShowSourceLine(fileName, line);
                    ShowNote(text);
                });
            });
}

TFrameForm::~TFrameForm()
{
    // The MDI area reports its last activation while this form is half destroyed.
    disconnect(MDIArea, nullptr, this, nullptr);
    // Debug is a separate receiver, so its own connections to the area have to be dropped as well.
    disconnect(MDIArea, nullptr, Debug, nullptr);
}

void TFrameForm::CreateMenus()
{
    MainMenu1 = menuBar();
    File1 = new QMenu(QStringLiteral("&File"), this);
    New1 = File1->addAction(QStringLiteral("&New"));
    New1->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    NewFromTemplate1 = File1->addAction(QStringLiteral("New from Te&mplate..."));
    Open1 = File1->addAction(QStringLiteral("&Open..."));
    Open1->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    Separator3 = File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("E&xit"));

    Window1 = new QMenu(QStringLiteral("&Window"), this);
    TileVert = Window1->addAction(QStringLiteral("Tile Vert"));
    TileHoriz = Window1->addAction(QStringLiteral("&Tile Horiz"));
    Cascade1 = Window1->addAction(QStringLiteral("&Cascade"));
    ArrangeIcons1 = Window1->addAction(QStringLiteral("&Arrange Icons"));
    Window1->addSeparator();
    NextWindow1 = Window1->addAction(QStringLiteral("Ne&xt Window"));
    // Ctrl+F6 and Ctrl+Shift+F6 cycle through the subwindows. Ctrl+F4 would clash with each
    // subwindow's own menu, which LeaveCloseKeyToTheMenu resolves.
    NextWindow1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    PreviousWindow1 = Window1->addAction(QStringLiteral("Pre&vious Window"));
    PreviousWindow1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    CloseWindow1 = Window1->addAction(QStringLiteral("C&lose Window"));
    CloseWindow1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    Window1->addSeparator();
    NextError1 = Window1->addAction(QStringLiteral("&Next Error"));
    NextError1->setShortcut(QKeySequence(Qt::Key_F8));
    PreviousError1 = Window1->addAction(QStringLiteral("&Previous Error"));
    PreviousError1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));

    Help1 = new QMenu(QStringLiteral("Help"), this);
    NorvelHelp = Help1->addAction(QStringLiteral("Norvel Help"));
    AsmHelp = Help1->addAction(QStringLiteral("Asm Help"));
    X86Help = Help1->addAction(QStringLiteral("X86 Help"));
    N1 = Help1->addSeparator();
    About1 = Help1->addAction(QStringLiteral("About"));
}

void TFrameForm::ConnectHandlers()
{
    // Each menu action maps to a member handler. Lambdas cannot capture a structured binding
    // before C++20, so the loop copies handler with an init-capture.
    const std::pair<QAction*, void (TFrameForm::*)()> actions[] = {
        {New1, &TFrameForm::NewChild},          {Open1, &TFrameForm::OpenChild},
        {NewFromTemplate1, &TFrameForm::NewFromTemplate},
        {Exit1, &TFrameForm::Exit1Click},       {TileVert, &TFrameForm::TileVertClick},
        {TileHoriz, &TFrameForm::TileHorizClick}, {Cascade1, &TFrameForm::Cascade1Click},
        {ArrangeIcons1, &TFrameForm::ArrangeIcons1Click}, {NorvelHelp, &TFrameForm::NorvelHelpClick},
        {AsmHelp, &TFrameForm::AsmHelpClick},   {X86Help, &TFrameForm::X86HelpClick},
        {About1, &TFrameForm::About1Click},
    };
    for (const auto& [action, handler] : actions)
        ConnectHandler(action, &QAction::triggered, this, [this, handler = handler]() { (this->*handler)(); });

    const std::pair<QPushButton*, void (TFrameForm::*)()> buttons[] = {
        {NewButton, &TFrameForm::NewButtonClick},     {OpenButton, &TFrameForm::OpenButtonClick},
        {AsmButton, &TFrameForm::AsmButtonClick},     {LinkButton, &TFrameForm::LinkButtonClick},
        {MakeButton, &TFrameForm::MakeButtonClick},   {RunButton, &TFrameForm::RunButtonClick},
        {UnMakeButton, &TFrameForm::UnMakeButtonClick}, {ListButton, &TFrameForm::ListButtonClick},
        {MapButton, &TFrameForm::MapButtonClick},     {ConfigureButton, &TFrameForm::ConfigureButtonClick},
        {AboutButton, &TFrameForm::AboutButtonClick},
    };
    for (const auto& [button, handler] : buttons)
        ConnectHandler(button, &QPushButton::clicked, this, [this, handler = handler]() { (this->*handler)(); });

    // The timer tick and a click on the clock label both run Label1Click, so a click refreshes the
    // buttons and lights at once.
    ConnectHandler(Timer1, &QTimer::timeout, this, [this]() { Label1Click(); });
    ConnectHandler(static_cast<TClickLabel*>(Label1), &TClickLabel::clicked, this, [this]() { Label1Click(); });
    // Three slots hang on subWindowActivated and run in connection order: the menus merge, the
    // last editor is remembered, then Ctrl+F4 is taken out of the new window's own menu.
    connect(MDIArea, &QMdiArea::subWindowActivated, this, &TFrameForm::MergeMenus);
    connect(MDIArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // Activating a window that is not an editor leaves lastEditor_ unchanged, so it still
        // names the editor active before.
        if (auto* editor = qobject_cast<TEditForm*>(window))
            lastEditor_ = editor;
    });
    connect(MDIArea, &QMdiArea::subWindowActivated, this, &TFrameForm::LeaveCloseKeyToTheMenu);
    connect(Window1, &QMenu::aboutToShow, this, &TFrameForm::FillWindowMenu);
    // The recent files are placed into the File menu afresh each time it opens, always ahead of
    // Exit.
    connect(File1, &QMenu::aboutToShow, this, [this]() { ShowRecentFiles(File1, Exit1); });
    connect(NextWindow1, &QAction::triggered, MDIArea, &QMdiArea::activateNextSubWindow);
    connect(PreviousWindow1, &QAction::triggered, MDIArea, &QMdiArea::activatePreviousSubWindow);
    connect(CloseWindow1, &QAction::triggered, MDIArea, &QMdiArea::closeActiveSubWindow);
    connect(NextError1, &QAction::triggered, this, []() { ConsoleMenu::ChooseNextError(true); });
    connect(PreviousError1, &QAction::triggered, this, []() { ConsoleMenu::ChooseNextError(false); });
}

TEditForm* TFrameForm::ActiveMDIChild() const
{
    // Null both when no window is current and when the current one is not an editor.
    return qobject_cast<TEditForm*>(MDIArea->currentSubWindow());
}

int TFrameForm::MDIChildCount() const
{
    return int(MDIArea->subWindowList().size());
}

TEditForm* TFrameForm::MDIChildren(int index) const
{
    // value() returns null for an index out of range, and qobject_cast returns null for a window
    // that is not an editor.
    return qobject_cast<TEditForm*>(MDIArea->subWindowList().value(index));
}

QString TFrameForm::CurrentFileName() const
{
    // When the current window is not an editor, the last active editor stays the current file, so
    // the tools keep working on its file. With no current window, or with an editor current,
    // ActiveMDIChild decides. The result is empty text if lastEditor_ has been destroyed or was
    // never set.
    const TEditForm* child = MDIArea->currentSubWindow() && !ActiveMDIChild() ? lastEditor_.data() : ActiveMDIChild();
    return child ? child->windowTitle() : QString();
}

void TFrameForm::ShowNote(const QString& note)
{
    CaretPlace->ShowNote(note);
}

void TFrameForm::ShowCommand(const QString& text)
{
    Label3->setText(text);
    Label3->setToolTip(text);
}

void TFrameForm::SavedAs(const QString& fileName)
{
    recentFiles_.Add(fileName);
}

void TFrameForm::ShowRecentFiles(QMenu* menu, QAction* before)
{
    recentFiles_.ShowIn(menu, before, [this](const QString& name) { Dispatch([&]() { OpenSourceFile(name); }); });
}

void TFrameForm::MergeMenus()
{
    // The Debug menu stands after an editor's menus (group 1), before Window.
    const TMainMenu own = {{File1, 0}, {Debug->Debug1, 5}, {Window1, 9}, {Help1, 9}};
    const TEditForm* child = ActiveMDIChild();
    const QList<QMenu*> menus = ::MergeMenus(own, child ? child->MainMenu1 : TMainMenu());
    QList<QAction*> wanted;
    for (QMenu* menu : menus)
        wanted.append(menu->menuAction());
    // An unchanged set of menus leaves the bar untouched, so the bar is not rebuilt on every
    // activation.
    if (MainMenu1->actions() == wanted)
        return;
    MainMenu1->clear();
    MainMenu1->addActions(wanted);
    // A shortcut held by two visible actions fires neither: the editor's File menu takes them over.
    const bool ownFileShown = menus.contains(File1);
    New1->setShortcut(ownFileShown ? QKeySequence(QStringLiteral("Ctrl+N")) : QKeySequence());
    Open1->setShortcut(ownFileShown ? QKeySequence(QStringLiteral("Ctrl+O")) : QKeySequence());
}

// A window's own menu closes it with Ctrl+F4 too; the Window menu's Close Window takes the key
// alone, since a key held by two actions fires neither.
void TFrameForm::LeaveCloseKeyToTheMenu(QMdiSubWindow* window)
{
    if (!window || !window->systemMenu())
        return;
    for (QAction* item : window->systemMenu()->actions()) {
        QList<QKeySequence> keys = item->shortcuts();
        // removeAll returns how many copies it removed, so only the items that held the close key
        // are rewritten.
        if (keys.removeAll(CloseWindow1->shortcut()) > 0)
            item->setShortcuts(keys);
    }
}

void TFrameForm::FillWindowMenu()
{
    const QList<QAction*> items = Window1->actions();
    // Everything after Previous Error is rebuilt each time the menu opens. The separator, window
    // items and console items added last time are deleted first.
    for (qsizetype i = items.indexOf(PreviousError1) + 1; i < items.size(); ++i)
        delete items[i];
    const QList<QMdiSubWindow*> windows = MDIArea->subWindowList();
    if (!windows.isEmpty())
        Window1->addSeparator();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        // Items are numbered from 1 with a keyboard accelerator. For example, the third window
        // titled hello.asm becomes "&3 hello.asm".
        QAction* item = Window1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
        item->setCheckable(true);
        item->setChecked(window == MDIArea->currentSubWindow());
        connect(item, &QAction::triggered, MDIArea, [this, window]() { MDIArea->setActiveSubWindow(window); });
    }
    // The console items continue the numbering after the windows. With two windows they start at
    // 3.
    ConsoleMenu::AddConsoleItems(Window1, int(windows.size()) + 1);
}

void TFrameForm::LoadSettings()
{
    LoadSettingsStore();
}

void TFrameForm::MDIStart()
{
    LoadSettings();
    // The stored outer rectangle and the maximized state are reapplied at every load, not only at
    // start-up.
    const QRect outer(Settings.FrameLeft, Settings.FrameTop, Settings.FrameWidth, Settings.FrameHeight);
    ApplyPlacement(this, {outer, Settings.FrameMaximized});
}

void TFrameForm::FormResize()
{
    // The next timer tick sees the flag and writes the settings.
    Settings.SettingsChanged = true;
}

void TFrameForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

TEditForm* TFrameForm::CreateEditor()
{
    // The unique_ptr owns the editor until ApplyStoredFont returns, so a throw there deletes the
    // half-made editor.
    auto child = std::make_unique<TEditForm>(this);
    child->ApplyStoredFont();
    return child.release();
}

void TFrameForm::ShowChild(TEditForm* child)
{
    // A minimized editor is restored before it is shown and activated.
    if (child->isMinimized())
        child->showNormal();
    child->show();
    MDIArea->setActiveSubWindow(child);
}

void TFrameForm::NewChild()
{
    ShowChild(CreateEditor());
}

void TFrameForm::OpenChild()
{
    // The guard held in done lives until the method returns, on every path out of it.
    const auto done = OpenFileDialog.ReleaseWhenDone();
    if (!Settings.LastDir.isEmpty())
        OpenFileDialog->setDirectory(Settings.LastDir);
    const bool chosen = OpenFileDialog->exec() == QDialog::Accepted;
    // The process's current folder follows the dialog's folder even when the dialog is cancelled.
    QDir::setCurrent(OpenFileDialog->directory().absolutePath());
    if (!chosen || OpenFileDialog->selectedFiles().isEmpty())
        return;
    OpenSourceFile(OpenFileDialog->selectedFiles().constFirst());
}

TEditForm* TFrameForm::OpenSourceFile(const QString& FileName)
{
    // The editor stays owned here until Open and ShowChild have succeeded. If either throws, the
    // editor is deleted and neither the folder nor the recent files change.
    std::unique_ptr<TEditForm> child(CreateEditor());
    child->Open(FileName);
    ShowChild(child.get());
    child->setWindowTitle(FileNames::DisplayName(FileName));
    Settings.LastDir = FileNames::ExtractFilePath(FileName);
    Settings.SettingsChanged = true;
    recentFiles_.Add(FileName);
    return child.release();
}

// An exact match of the name wins over one that differs only in letter case.
TEditForm* TFrameForm::FindEditor(const QString& FileName) const
{
    // cleanPath lets "src/./a.asm" match "src/a.asm". Editors with no file name, such as new
    // windows, never match.
    const QString wanted = QDir::cleanPath(FileName);
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (QMdiSubWindow* window : MDIArea->subWindowList()) {
            auto* editor = qobject_cast<TEditForm*>(window);
            if (editor && !editor->FileName.isEmpty()
                && QDir::cleanPath(editor->FileName).compare(wanted, sensitivity) == 0)
                return editor;
        }
    }
    return nullptr;
}

void TFrameForm::ShowSourceLine(const QString& FileName, int Line)
{
    // The name's spelling on disk is preferred. When FindOnDisk finds nothing, the given name is
    // used as it stands.
    const QString onDisk = FileSystem::FindOnDisk(FileName);
    const QString name = onDisk.isEmpty() ? FileName : onDisk;
    TEditForm* editor = FindEditor(name);
    if (editor) {
        ShowChild(editor);
    } else {
        editor = OpenSourceFile(name);
    }
    // The editor takes the focus before the workbench comes up, so that coming up is no
    // activation of the workbench's own controls (which would reload the settings).
    editor->ShowLine(Line);
    raise();
    activateWindow();
}

void TFrameForm::TakeHandedFiles(const QStringList& files)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    QStringList closed;
    // Files that are already open are shown and moved to the top of the recent files. The rest are
    // gathered and opened together in one batch.
    for (const QString& file : files) {
        TEditForm* editor = FindEditor(file);
        if (!editor) {
            closed.append(file);
            continue;
        }
        ShowChild(editor);
        recentFiles_.Add(file);
        Settings.SettingsChanged = true;
    }
    if (!closed.isEmpty())
        OpenFilesFromCommandLine(closed);
}

TCommandLineFiles* TFrameForm::OpenFilesFromCommandLine(const QStringList& files)
{
    // The batch's settings write runs Label1Click, which writes only if the settings are marked
    // changed.
    const TFileOpener opener{[this](const QString& file) { OpenSourceFile(file); }, [this]() { Label1Click(); }};
    // The batch is parented to this form and deletes itself once Finished is emitted. The pointer
    // returned lets a caller connect to that signal.
    return new TCommandLineFiles(this, opener, files);
}

QFileDialog* TFrameForm::CreateOpenFileDialog()
{
    QFileDialog* dialog = NewFileDialog(this, QStringLiteral("Open"), QFileDialog::AcceptOpen);
    dialog->setDirectory(QDir::currentPath());
    openDialogState_.ShowIn(dialog);
    return dialog;
}

void TFrameForm::Exit1Click()
{
    close();
}

bool TFrameForm::EditorsMayClose()
{
    // Walking the activation history backwards asks the most recently active editor first. The
    // first refusal stops the walk, and later windows are never asked.
    const QList<QMdiSubWindow*> windows = MDIArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        auto* editor = qobject_cast<TEditForm*>(*window);
        bool canClose = true;
        // Windows that are not editors never hold up closing.
        if (editor)
            editor->FormCloseQuery(canClose);
        if (!canClose)
            return false;
    }
    return true;
}

void TFrameForm::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    // mayClose starts false, so the close is ignored unless EditorsMayClose actually returns true.
    Dispatch([&]() { mayClose = EditorsMayClose(); });
    if (mayClose) {
        // The recent files are saved only when the close goes ahead.
        recentFiles_.SaveIfChanged();
        event->accept();
    } else {
        event->ignore();
    }
}

void TFrameForm::TileVertClick()
{
    TileSideBySide(MDIArea);
}

void TFrameForm::TileHorizClick()
{
    TileStacked(MDIArea);
}

void TFrameForm::Cascade1Click()
{
    CascadeWindows(MDIArea);
}

void TFrameForm::ArrangeIcons1Click()
{
    ArrangeIcons(MDIArea);
}

void TFrameForm::NewButtonClick()
{
    NewChild();
}

void TFrameForm::OpenButtonClick()
{
    OpenChild();
}

void TFrameForm::Label1Click()
{
    const QString F = CurrentFileName();
    SetCaption(Label1, LongTimeText(QTime::currentTime()));
    SetCaption(Label2, F);
    // Recomputed on every tick. For example, with /src/hello.asm current and hello.obj beside it,
    // the Obj light comes on and Link is enabled.
    const TBuildState state = LookUpBuildState(productFolders_, F, Settings.MakeCmd, ProgramExtension(Settings));
    SetEnabled(AsmButton, state.AsmEnabled);
    SetEnabled(MakeButton, state.MakeEnabled);
    SetEnabled(LinkButton, state.LinkEnabled);
    SetEnabled(RunButton, state.RunEnabled);
    SetEnabled(ListButton, state.ListEnabled);
    SetEnabled(MapButton, state.MapEnabled);
    SetLight(LiteObj, state.ObjLit);
    SetLight(LiteExe, state.ExeLit);
    SetLight(LiteLst, state.LstLit);
    SetLight(LiteXRF, state.XRFLit);
    SetLight(LiteMap, state.MapLit);
    SetLight(LiteMake, state.MakeLit);
    // A move is written once: the store keeps the loaded position until the next load.
    const bool moved = Settings.FrameTop != y() || Settings.FrameLeft != x();
    // writtenPlacement_ holds the frame last written. While the store still holds the loaded
    // position, a moved window would otherwise look moved, and be written, at every tick.
    if (moved && writtenPlacement_ != frameGeometry())
        Settings.SettingsChanged = true;
    if (Settings.SettingsChanged) {
        SaveFrameSettings(this);
        recentFiles_.SaveIfChanged();
        writtenPlacement_ = frameGeometry();
    }
}

void TFrameForm::StartTool(const TToolCommand& command)
{
    Label3->setText(command.StatusText);
    // The status text shows before the tool starts, and the work folder comes from the command
    // together with the current file.
    WinExec(command.CommandLine, command.ShowMode, command.DosScreen, ToolWorkFolder(command, CurrentFileName()));
}

void TFrameForm::AsmButtonClick()
{
    StartTool(ComposeAsm(CurrentFileName(), Settings));
}

void TFrameForm::LinkButtonClick()
{
    StartTool(ComposeLink(CurrentFileName(), Settings));
}

void TFrameForm::MakeButtonClick()
{
    StartTool(ComposeMake(CurrentFileName(), Settings));
}

void TFrameForm::RunButtonClick()
{
    const QString program = FileNames::ChangeFileExt(CurrentFileName(), ProgramExtension(Settings));
    // The program's spelling on disk decides how it runs: a DOS program goes to the Debug
    // commands, and anything else starts as a tool.
    if (RunsOnDosMachine(FileSystem::FindOnDisk(program)))
        Debug->RunOnDosMachine();
    else
        StartTool(ComposeRun(CurrentFileName(), PathSyntax::Posix, ProgramExtension(Settings)));
}

void TFrameForm::UnMakeButtonClick()
{
    // Products are deleted in the order CleanUpNames gives, and only those selected in the
    // settings.
    for (const QString& name : CleanUpNames(CurrentFileName(), Settings))
        FileSystem::DeleteFile(name);
}

void TFrameForm::OpenViewer(const QString& extension)
{
    const QString name = FileSystem::FindOnDisk(FileNames::ChangeFileExt(CurrentFileName(), extension));
    // The viewer opens only when the product with the given extension exists beside the current
    // file; otherwise nothing happens.
    if (!FileSystem::FileExists(name))
        return;
    std::unique_ptr<TEditForm> viewer = std::make_unique<TEditForm>(this);
    viewer->Open(name);
    ShowChild(viewer.get());
    // Ownership is released only after Open and ShowChild succeed, so a failure in either deletes
    // the viewer.
    viewer.release()->setWindowTitle(FileNames::DisplayName(name));
}

void TFrameForm::ListButtonClick()
{
    OpenViewer(QStringLiteral(".lst"));
}

void TFrameForm::MapButtonClick()
{
    OpenViewer(QStringLiteral(".map"));
}

void TFrameForm::ConfigureButtonClick()
{
    ConfigureForm->exec();
    // Reloading straight after the dialog closes means the next tick already uses the new
    // settings.
    LoadSettings();
}

void TFrameForm::AboutButtonClick()
{
    AboutBox->exec();
}

void TFrameForm::About1Click()
{
    AboutBox->exec();
}

void TFrameForm::AsmHelpClick()
{
    ShowConfiguredHelp(this, Settings.AsmHelpFile, QStringLiteral("Asm Help"), QStringLiteral("Asm Help File"));
}

void TFrameForm::X86HelpClick()
{
    ShowConfiguredHelp(this, X86HelpFile(Settings.X86HelpFile), QStringLiteral("X86 Help"), QStringLiteral("X86 Help File"));
}

void TFrameForm::NorvelHelpClick()
{
    const QString ownHelp = QStringLiteral("Norvel.hlp");
    // The copy in the current folder wins; the one shipped with the program stands in for it.
    const QString shown = FileSystem::FileExists(ownHelp) ? ownHelp : ProgramFiles::FindDataFile(ownHelp);
    // Empty when neither the current folder nor the program's data files hold the help file.
    if (shown.isEmpty())
        ShowMissingShippedHelp(this, QStringLiteral("Norvel Help"), ownHelp);
    else
        ShowHelpContents(shown);
}
