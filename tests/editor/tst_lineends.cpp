/*
 * Writes files of chosen bytes to the fixture's work folder, opens them, saves them with Ctrl+S or
 * Save As, and compares the bytes on disk and in the .BAK copy with what each row expects. The
 * status bar's line-end caption, read by Panel, and the checked style in the Edit menu's Line Ends
 * submenu are checked along the way. A new window's line ends come from the Road setting the frame
 * loads.
 */
#include "EditorSuite.h"
#include "LineEndPanel.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QtTest>

// Files keep the line ends they were read with: saved as they are, after an edit, and after the
// Edit menu gave them others; the status bar shows them.
class TLineEndsTest : public TEditorSuite {
    Q_OBJECT

private slots:
    void savedAsRead_data();
    void savedAsRead();
    void editMenuChangesTheStyle();
    void newWindowSavesCrLf();
    void newWindowFollowsTheRoad_data();
    void newWindowFollowsTheRoad();

private:
    TEditForm* Open(const QString& name, const QByteArray& contents);
    void Save(TEditForm* editor);
    QString Panel() const;
};

TEditForm* TLineEndsTest::Open(const QString& name, const QByteArray& contents)
{
    // A file that cannot be written gives null, which callers check.
    if (!WriteFile(env_->Work(name), contents))
        return nullptr;
    return frame_->OpenSourceFile(env_->Work(name));
}

void TLineEndsTest::Save(TEditForm* editor)
{
    editor->Memo1->setFocus();
    // Saving is done through the Ctrl+S shortcut, as a user does.
    QTest::keyClick(editor->Memo1, Qt::Key_S, Qt::ControlModifier);
}

QString TLineEndsTest::Panel() const
{
    return frame_->LineEndPanel->Caption->text();
}

void TLineEndsTest::savedAsRead_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("shownOnceSaved");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("a\nb\n") << "LF" << QByteArray("a\nb\n") << "LF" << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "CR LF" << QByteArray("a\r\nb\r\n") << "CR LF"
                           << QByteArray("\r\n");
    QTest::newRow("CR only") << QByteArray("a\rb\r") << "CR" << QByteArray("a\rb\r") << "CR" << QByteArray("\r");
    QTest::newRow("no line end after the last line") << QByteArray("a\nb") << "LF" << QByteArray("a\nb") << "LF"
                                                     << QByteArray("\n");
    // Two LF, one CR LF and one CR: the most common end, LF, is saved for all.
    QTest::newRow("mixed, most LF") << QByteArray("a\nb\r\nc\nd\re") << "Mixed" << QByteArray("a\nb\nc\nd\ne")
                                    << "LF" << QByteArray("\n");
    QTest::newRow("mixed, most CR LF") << QByteArray("a\r\nb\nc\r\n") << "Mixed" << QByteArray("a\r\nb\r\nc\r\n")
                                       << "CR LF" << QByteArray("\r\n");
    // A tie between CR LF and LF saves CR LF.
    QTest::newRow("mixed, as many CR LF as LF") << QByteArray("a\nb\r\n") << "Mixed" << QByteArray("a\r\nb\r\n")
                                                << "CR LF" << QByteArray("\r\n");
    // A file with no line end at all shows and gets CR LF.
    QTest::newRow("one line without an end") << QByteArray("a") << "CR LF" << QByteArray("a") << "CR LF"
                                             << QByteArray("\r\n");
    QTest::newRow("empty") << QByteArray() << "CR LF" << QByteArray() << "CR LF" << QByteArray("\r\n");
    // The 8-bit byte is saved back unchanged.
    QTest::newRow("8-bit LF") << QByteArray("caf\xE9\n") << "LF" << QByteArray("caf\xE9\n") << "LF"
                              << QByteArray("\n");
}

void TLineEndsTest::savedAsRead()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);
    QFETCH(QString, shownOnceSaved);
    QFETCH(QByteArray, lineEnd);
    TEditForm* editor = Open("lines.asm", contents);
    QVERIFY(editor);
    // QTRY_COMPARE retries, as the panel may change only after the open returns.
    QTRY_COMPARE(Panel(), shown);

    Save(editor);
    QCOMPARE(ReadFile(env_->Work("lines.asm")), saved);
    // The save keeps the file as read in the .BAK copy.
    QCOMPARE(ReadFile(env_->Work("lines.BAK")), contents);
    QCOMPARE(Panel(), shownOnceSaved);

    // A new first line typed, Enter included.
    editor->Memo1->setCaret(0);
    QTest::keyClick(editor->Memo1, Qt::Key_X);
    QTest::keyClick(editor->Memo1, Qt::Key_Return);
    Save(editor);
    // Enter puts in the file's line end; the .BAK now holds the previous save.
    QCOMPARE(ReadFile(env_->Work("lines.asm")), "x" + lineEnd + saved);
    QCOMPARE(ReadFile(env_->Work("lines.BAK")), saved);
}

void TLineEndsTest::editMenuChangesTheStyle()
{
    TEditForm* editor = Open("unix.asm", "mov ax,1\nret\n");
    QVERIFY(editor);
    QVERIFY(editor->Lf1->isChecked());
    // The Line Ends submenu sits in the Edit menu.
    QVERIFY(editor->Edit1->actions().contains(editor->LineEnds1->menuAction()));

    // Changing the style counts as an edit: modified, with the title marked.
    editor->CrLf1->trigger();
    QCOMPARE(Panel(), "CR LF");
    QVERIFY(editor->CrLf1->isChecked() && !editor->Lf1->isChecked());
    QVERIFY(editor->Memo1->isModified());
    QVERIFY(editor->windowTitle().endsWith(" - modified"));
    Save(editor);
    QCOMPARE(ReadFile(env_->Work("unix.asm")), QByteArray("mov ax,1\r\nret\r\n"));
    QCOMPARE(ReadFile(env_->Work("unix.BAK")), QByteArray("mov ax,1\nret\n"));

    // The style a file already has changes nothing.
    editor->CrLf1->trigger();
    QVERIFY(!editor->Memo1->isModified());

    // A mixed file checks no style until one is chosen.
    TEditForm* mixed = Open("mixed.asm", "a\rb\nc\r\n");
    QVERIFY(mixed);
    QTRY_COMPARE(Panel(), "Mixed");
    QVERIFY(!mixed->CrLf1->isChecked() && !mixed->Lf1->isChecked() && !mixed->Cr1->isChecked());
    mixed->Cr1->trigger();
    QCOMPARE(Panel(), "CR");
    Save(mixed);
    QCOMPARE(ReadFile(env_->Work("mixed.asm")), QByteArray("a\rb\rc\r"));

    // The panel follows the active window.
    frame_->MDIArea->setActiveSubWindow(editor);
    QTRY_COMPARE(Panel(), "CR LF");
}

void TLineEndsTest::newWindowSavesCrLf()
{
    // A new window shows CR LF, though its text was given with LF.
    TEditForm* editor = NewEditorWindow(*frame_, "a\nb\n");
    QTRY_COMPARE(Panel(), "CR LF");
    WhenModal<QFileDialog>([this](QFileDialog* dialog) { TypeFileName(dialog, env_->Work("new.asm")); });
    editor->SaveAs1->trigger();
    QCOMPARE(ReadFile(env_->Work("new.asm")), QByteArray("a\r\nb\r\n"));
    editor->close();
    // With its window closed the panel is empty.
    QTRY_COMPARE(Panel(), QString());
}

void TLineEndsTest::newWindowFollowsTheRoad_data()
{
    QTest::addColumn<QByteArray>("road");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("DOS: Tasm") << QByteArray("Tasm") << "CR LF" << QByteArray("a\r\nb\r\n");
    QTest::newRow("Linux 32-bit") << QByteArray("Linux32") << "LF" << QByteArray("a\nb\n");
    QTest::newRow("Linux 64-bit") << QByteArray("Linux64") << "LF" << QByteArray("a\nb\n");
    QTest::newRow("DOS .COM") << QByteArray("DosCom") << "CR LF" << QByteArray("a\r\nb\r\n");
    QTest::newRow("DOS .EXE") << QByteArray("DosExe") << "CR LF" << QByteArray("a\r\nb\r\n");
}

void TLineEndsTest::newWindowFollowsTheRoad()
{
    QFETCH(QByteArray, road);
    QFETCH(QString, panel);
    QFETCH(QByteArray, saved);
    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\nRoad=" + road + "\n"));
    // The frame reads the written Road setting here; new windows take their line ends from it.
    frame_->LoadSettings();
    TEditForm* editor = NewEditorWindow(*frame_, "a\nb\n");
    QTRY_COMPARE(Panel(), panel);
    WhenModal<QFileDialog>([this](QFileDialog* dialog) { TypeFileName(dialog, env_->Work("new.asm")); });
    editor->SaveAs1->trigger();
    QCOMPARE(ReadFile(env_->Work("new.asm")), saved);

    // The Edit menu still gives a new file other line ends.
    TEditForm* other = NewEditorWindow(*frame_, "c\n");
    (panel == "LF" ? other->CrLf1 : other->Lf1)->trigger();
    QTRY_COMPARE(Panel(), panel == "LF" ? "CR LF" : "LF");
    WhenModal<QFileDialog>([this](QFileDialog* dialog) { TypeFileName(dialog, env_->Work("other.asm")); });
    other->SaveAs1->trigger();
    QCOMPARE(ReadFile(env_->Work("other.asm")), QByteArray(panel == "LF" ? "c\r\n" : "c\n"));
}

QTEST_MAIN(TLineEndsTest)
#include "tst_lineends.moc"
