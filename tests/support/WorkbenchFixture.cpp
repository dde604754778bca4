#include "WorkbenchFixture.h"

#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TextArea.h"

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
    frame.reset();
    FrameForm = nullptr;
    env.reset();
}

TEditForm* NewEditorWindow(TFrameForm& frame, const QString& text)
{
    QTest::mouseClick(frame.NewButton, Qt::LeftButton);
    TEditForm* editor = frame.ActiveMDIChild();
    editor->Memo1->setPlainText(text);
    return editor;
}
