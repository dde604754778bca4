/*
 * Helpers for the edit-command suites. Each one works through the workbench's own widgets: it
 * clicks buttons, answers the file dialog and opens menus, then closes them again once they have
 * shown.
 */
#include "EditCommandsSuite.h"

#include "MDIFrame.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

void TEditCommandsSuite::init()
{
    TEditorSuite::init();
    // The base init runs first, so the clipboard is cleared with a workbench that is already
    // shown.
    QApplication::clipboard()->clear();
}

void TEditCommandsSuite::Select(TTextArea* memo, int start, int end)
{
    memo->setSelection(start, end);
}

TEditForm* TEditCommandsSuite::NewWindow(const QString& text)
{
    return NewEditorWindow(*frame_, text);
}

TEditForm* TEditCommandsSuite::OpenWindow(const QString& name, const QByteArray& contents)
{
    WriteFile(Work(name), contents);
    // The dialog handler is set up before the click that opens the dialog.
    WhenModal<QFileDialog>([this, name](QFileDialog* dialog) { TypeFileName(dialog, Work(name)); });
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    return frame_->ActiveMDIChild();
}

void TEditCommandsSuite::ActivateFrame()
{
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
}

void TEditCommandsSuite::OpenEditMenu(TEditForm* editor)
{
    QMenuBar* bar = frame_->menuBar();
    // The click lands at the centre of the Edit entry in the menu bar; the menu is hidden once it
    // has become visible.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editor->Edit1->menuAction()).center());
    QTRY_VERIFY(editor->Edit1->isVisible());
    editor->Edit1->hide();
}

void TEditCommandsSuite::OpenContextMenu(TEditForm* editor)
{
    QWidget* viewport = editor->Memo1->viewport();
    // The event is sent straight to the viewport at (5, 5), so no real mouse is needed.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &rightClick);
    QTRY_VERIFY(editor->MemoPopUp->isVisible());
    editor->MemoPopUp->hide();
}
