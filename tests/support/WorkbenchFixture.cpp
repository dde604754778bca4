/*
 * Sets up and tears down the workbench that GUI tests drive, and gives them two ways to act on it
 * through real input. OpenWorkbench makes the isolated environment first, then resets Settings and
 * builds the frame, which it makes reachable through the global FrameForm. CloseWorkbench undoes
 * this in reverse order and clears FrameForm, so it never points at a destroyed frame. ChooseRoad
 * and NewEditorWindow work through mouse clicks and key presses, as a user would.
 */
#include "WorkbenchFixture.h"

#include "Config.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TextArea.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

void OpenWorkbench(std::unique_ptr<IsolatedEnvironment>& env, std::unique_ptr<TFrameForm>& frame)
{
    env = std::make_unique<IsolatedEnvironment>();
    Settings = TSettings();
    frame = std::make_unique<TFrameForm>();
    FrameForm = frame.get();
}

bool ShowWorkbench(TFrameForm& frame)
{
    frame.show();
    return QTest::qWaitForWindowExposed(&frame);
}

void CloseWorkbench(std::unique_ptr<IsolatedEnvironment>& env, std::unique_ptr<TFrameForm>& frame)
{
    // The frame goes first, while the environment it was built in still exists.
    frame.reset();
    FrameForm = nullptr;
    env.reset();
}

void ChooseRoad(TConfigureForm& dialog, const QString& caption)
{
    QComboBox* combo = dialog.ComboRoad;
    const int wanted = combo->findText(caption);
    QVERIFY(wanted >= 0);
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The list ignores a click that comes at once after the one that opened it: keys it is.
    const int from = combo->currentIndex();
    // One arrow press per step between the current and the wanted entry: from entry 1 to entry 3
    // that is two Down presses, and from 3 to 1 two Up presses.
    for (int step = 0; step < qAbs(wanted - from); ++step)
        QTest::keyClick(list, wanted > from ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->window()->isVisible());
    QCOMPARE(combo->currentText(), caption);
}

TEditForm* NewEditorWindow(TFrameForm& frame, const QString& text)
{
    QTest::mouseClick(frame.NewButton, Qt::LeftButton);
    TEditForm* editor = frame.ActiveMDIChild();
    editor->Memo1->setPlainText(text);
    return editor;
}
