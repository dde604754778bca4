// Closing editor windows and the workbench: the question about unsaved changes and what each
// answer does, asked of every window, the last active first.

#include "EditorSuite.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Checks what closing does to editor windows with unsaved edits: the question's title, icon,
// buttons and text, and what Yes, No and Cancel leave on disk and on screen. Each test sets up the
// answers before it triggers Close or closes the frame, since the question comes up during that
// call. A window with no edits closes without a question. Closing the frame asks the edited
// windows in turn, the active one first, and a Cancel stops it.
class TestEditorClosing : public TEditorSuite {
    Q_OBJECT

private slots:
    void closeQuestion_data();
    void closeQuestion();
    void unchangedWindowClosesWithoutQuestion();
    void untitledYesThenCancelKeepsTheWindow();
    void workbenchCloseAsksEveryWindowLastActiveFirst_data();
    void workbenchCloseAsksEveryWindowLastActiveFirst();
};

void TestEditorClosing::closeQuestion_data()
{
    // The answer is kept as an int and turned back into a button when the box shows. onDisk is the
    // file expected afterwards: "oldNEW" only when Yes saves the typed text after the original.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("Yes saves and closes") << int(QMessageBox::Yes) << true << QByteArray("oldNEW");
    QTest::newRow("No closes, changes lost") << int(QMessageBox::No) << true << QByteArray("old");
    QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << false << QByteArray("old");
}

void TestEditorClosing::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, onDisk);
    const QString path = Work("hello.asm");
    QVERIFY(WriteFile(path, "old"));
    QPointer<TEditForm> editor = OpenThroughDialog(path);
    QVERIFY(editor);
    Type(editor, "NEW");
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString text;
    // Registered before the trigger, this records what the box shows and then clicks this row's
    // answer, so no person has to answer.
    WhenModal<QMessageBox>([&, answer](QMessageBox* box) {
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        text = box->text();
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    editor->Close1->trigger();
    QCOMPARE(title, QStringLiteral("Confirm"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The question quotes the window's caption, which carries the modified mark.
    QCOMPARE(text, "Save Changes to '" + path + " - modified'?");
    // The window may go away some time after the answer, so the test polls until the guarded
    // pointer turns null.
    QTRY_COMPARE(editor.isNull(), closes);
    QCOMPARE(frame_->MDIChildCount(), closes ? 0 : 1);
    QCOMPARE(ReadFile(path), onDisk);
    if (!closes)
        QVERIFY(editor->Memo1->isModified());
}

void TestEditorClosing::unchangedWindowClosesWithoutQuestion()
{
    QVERIFY(WriteFile(Work("hello.asm"), "old"));
    QPointer<TEditForm> editor = OpenThroughDialog(Work("hello.asm"));
    MessageBoxAnswers boxes({});
    editor->Close1->trigger();
    QTRY_VERIFY(editor.isNull());
    // No recorded texts means that no message box appeared at all.
    QVERIFY(boxes.Texts.isEmpty());
}

void TestEditorClosing::untitledYesThenCancelKeepsTheWindow()
{
    QPointer<TEditForm> editor = NewWindow();
    Type(editor, "precious");
    MessageBoxAnswers boxes({QMessageBox::Yes});
    CancelFileDialog();
    editor->Close1->trigger();
    QCOMPARE(boxes.Texts, QStringList{"Save Changes to 'Untitled'?"});
    // The short wait gives a pending close time to happen after the cancelled dialog, so the
    // checks below would catch a late deletion.
    QTest::qWait(50);
    QVERIFY(editor);
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("precious"));
    QVERIFY(editor->Memo1->isModified());
}

void TestEditorClosing::workbenchCloseAsksEveryWindowLastActiveFirst_data()
{
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("aOnDisk");
    QTest::newRow("first Cancel keeps everything")
        << QList<QMessageBox::StandardButton>{QMessageBox::Cancel} << false << QByteArray("a");
    QTest::newRow("Yes, then Cancel: the first is saved, all stay")
        << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Cancel} << false << QByteArray("a1");
    QTest::newRow("No to both closes")
        << QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::No} << true << QByteArray("a");
}

void TestEditorClosing::workbenchCloseAsksEveryWindowLastActiveFirst()
{
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, closes);
    QFETCH(QByteArray, aOnDisk);
    QVERIFY(WriteFile(Work("a.asm"), "a"));
    QVERIFY(WriteFile(Work("b.asm"), "b"));
    TEditForm* a = OpenThroughDialog(Work("a.asm"));
    TEditForm* b = OpenThroughDialog(Work("b.asm"));
    QVERIFY(a && b);
    Type(a, "1");
    Type(b, "2");
    // a is made active although b was opened after it, so a's question must come first.
    frame_->MDIArea->setActiveSubWindow(a);

    MessageBoxAnswers questions(answers);
    QCOMPARE(frame_->close(), closes);
    QStringList expected = {"Save Changes to '" + Work("a.asm") + " - modified'?",
                            "Save Changes to '" + Work("b.asm") + " - modified'?"};
    // Cancel ends the round, so only as many questions appear as there are answers: with the
    // single Cancel, only a's question shows.
    QCOMPARE(questions.Texts, expected.mid(0, answers.size()));
    QCOMPARE(frame_->isVisible(), !closes);
    // Both windows are still counted in every row, even where two answers of No let the frame
    // close.
    QCOMPARE(frame_->MDIChildCount(), 2);
    QCOMPARE(ReadFile(Work("a.asm")), aOnDisk);
    QCOMPARE(ReadFile(Work("b.asm")), QByteArray("b"));
}

QTEST_MAIN(TestEditorClosing)
#include "tst_editorclosing.moc"
