/*
 * Runs the editor suites' test lifecycle and provides their helpers. In init each test function
 * gets its own IsolatedEnvironment and workbench, and cleanup closes them again. The helpers click
 * the workbench's buttons, answer its file dialogs and type into its editor windows.
 */
#include "EditorSuite.h"

#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEditorSuite::TEditorSuite() = default;
TEditorSuite::~TEditorSuite() = default;

void TEditorSuite::initTestCase()
{
    // Closing the workbench after each test must not end the application before the next test.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TEditorSuite::init()
{
    OpenWorkbench(env_, frame_);
    QVERIFY(ShowWorkbench(*frame_));
}

void TEditorSuite::cleanup()
{
    CloseWorkbench(env_, frame_);
}

void TEditorSuite::ChooseInFileDialog(const QString& name, QString* shownFolder, QString* shownName)
{
    // The pointers are captured by value, and the folder and name are read before typing changes
    // them.
    WhenModal<QFileDialog>([=](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (shownFolder)
            *shownFolder = dialog->directory().absolutePath();
        if (shownName)
            *shownName = edit->text();
        TypeFileName(dialog, name);
    });
}

void TEditorSuite::CancelFileDialog(QString* shownFolder, QString* shownName)
{
    WhenModal<QFileDialog>([=](QFileDialog* dialog) {
        if (shownFolder)
            *shownFolder = dialog->directory().absolutePath();
        if (shownName)
            *shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        dialog->reject();
    });
}

void TEditorSuite::WriteSettings(const QByteArray& contents)
{
    QVERIFY(WriteFile(env_->SettingsFile(), contents));
    frame_->LoadSettings();
}

TEditForm* TEditorSuite::NewWindow()
{
    QTest::mouseClick(frame_->NewButton, Qt::LeftButton);
    return frame_->ActiveMDIChild();
}

TEditForm* TEditorSuite::OpenThroughDialog(const QString& name)
{
    // Comparing the window count before and after the click tells a new window apart from the one
    // that was already active.
    const int before = frame_->MDIChildCount();
    ChooseInFileDialog(name);
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    return frame_->MDIChildCount() > before ? frame_->ActiveMDIChild() : nullptr;
}

void TEditorSuite::Type(TEditForm* editor, const QString& text)
{
    // Typing always starts at the end. Example: "a\nb" types 'a', presses Return, then types 'b';
    // a trailing "\n" ends with a Return.
    editor->Memo1->moveCaret(TTextArea::TMove::End);
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor->Memo1, Qt::Key_Return);
        QTest::keyClicks(editor->Memo1, lines[i]);
    }
}

void TEditorSuite::SaveAsThroughDialog(TEditForm* editor, const QString& name)
{
    ChooseInFileDialog(name);
    // The dialog handler is set up before the action opens the dialog.
    editor->SaveAs1->trigger();
}
