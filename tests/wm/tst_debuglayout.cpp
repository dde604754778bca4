#include "ConsoleWindow.h"
#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "DosScreen.h"
#include "DosSession.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TextArea.h"
#include "TextBuffer.h"

#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QtTest>

// The windows of a debugging session on the screen, under a window manager, started from a
// maximised editor: the marked line, the CPU window's code and registers and the program's last
// output line each stand clear of the others, in view and on top; after the session the editor
// is maximised again; a file handed over then comes in front of the ended program's DOS screen;
// where the user moved a window during a session, it stands in the next.
class TestDebugLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sessionWindowsStandClear_data();
    void sessionWindowsStandClear();
    void fileHandedOverComesInFront();
    void movedWindowKeepsItsPlace();
    void programWindowIsOneOfTheArea();

private:
    TEditForm* OpenMaximised(const QString& source, const QString& dosProgram);
    // The program's last output line on the screen: the last line of text in its console or on
    // its DOS screen; null while there is none.
    QRect LastOutputLine() const;
    QMdiSubWindow* ProgramWindow() const;
    // What the program wrote, as its console or DOS screen shows it.
    QString ProgramText() const;

    std::unique_ptr<TDebugDriver> d_;
};

namespace {

struct TPart {
    QString Name;
    QWidget* Widget;
    QRect OnScreen;
};

QRect OnScreen(const QWidget* widget, const QRect& local)
{
    return {widget->mapToGlobal(local.topLeft()), local.size()};
}

// The marked line's text, as far as the editor's view shows it.
QRect MarkedLine(const TEditForm* editor, int line)
{
    const TTextArea* area = editor->Memo1;
    const qsizetype start = area->buffer().LineStart(line - 1);
    const qsizetype length = std::max<qsizetype>(1, area->buffer().LineLength(line - 1));
    const QRect text = area->characterRect(start).united(area->characterRect(start + length - 1));
    return OnScreen(area->viewport(), text.intersected(area->viewport()->rect()));
}

// Why a part is not wholly seen: off the window area or the screen, or covered at a corner or
// in its middle by another window; empty when it is seen.
QString Unseen(const TPart& part, const QMdiArea* area)
{
    const QRect areaOnScreen = OnScreen(area->viewport(), area->viewport()->rect());
    if (part.OnScreen.isEmpty() || !areaOnScreen.contains(part.OnScreen)
        || !area->screen()->availableGeometry().contains(part.OnScreen))
        return part.Name + QStringLiteral(" out of view");
    const QRect inner = part.OnScreen.adjusted(1, 1, -1, -1);
    for (const QPoint& point : {inner.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        const QWidget* shown = QApplication::widgetAt(point);
        if (shown != part.Widget && !part.Widget->isAncestorOf(shown))
            return part.Name + QStringLiteral(" covered by %1 %2").arg(shown ? shown->metaObject()->className() : "nothing",
                                                                       shown ? shown->window()->windowTitle() : QString());
    }
    return {};
}

// What keeps the parts from standing clear: parts that overlap, parts not seen.
QStringList Faults(const QList<TPart>& parts, const QMdiArea* area)
{
    QStringList faults;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (const QString unseen = Unseen(parts[i], area); !unseen.isEmpty())
            faults += unseen;
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            if (parts[i].OnScreen.intersects(parts[j].OnScreen))
                faults += parts[i].Name + QStringLiteral(" over ") + parts[j].Name;
        }
    }
    return faults;
}

// The index of the last row of a DOS screen's text that holds more than blanks; -1 for none.
int LastTextRow(const TDosScreenImage& image, int& lastColumn)
{
    for (int row = TDosScreenImage::Rows - 1; row >= 0; --row) {
        for (int column = TDosScreenImage::Columns - 1; column >= 0; --column) {
            const char character = image.Text.at((row * TDosScreenImage::Columns + column) * 2);
            if (character != ' ' && character != 0) {
                lastColumn = column;
                return row;
            }
        }
    }
    return -1;
}

} // namespace

void TestDebugLayout::init()
{
    d_ = std::make_unique<TDebugDriver>();
}

void TestDebugLayout::cleanup()
{
    d_.reset();
}

TEditForm* TestDebugLayout::OpenMaximised(const QString& source, const QString& dosProgram)
{
    TEditForm* editor = dosProgram.isEmpty() ? d_->OpenSample(source) : d_->OpenDosProgram(source, dosProgram);
    if (editor)
        editor->showMaximized();
    return editor;
}

QMdiSubWindow* TestDebugLayout::ProgramWindow() const
{
    const TDebugCommands* debug = d_->Frame()->Debug;
    QWidget* program = debug->DosScreen() ? static_cast<QWidget*>(debug->DosScreen()) : debug->Console();
    return program ? qobject_cast<QMdiSubWindow*>(program->parentWidget()) : nullptr;
}

QRect TestDebugLayout::LastOutputLine() const
{
    const TDebugCommands* debug = d_->Frame()->Debug;
    if (const TDosScreen* screen = debug->DosScreen()) {
        int lastColumn = 0;
        const int row = LastTextRow(qobject_cast<TDosSession*>(debug->Session())->Screen(), lastColumn);
        return row < 0 ? QRect() : OnScreen(screen, screen->CellRect(row, 0).united(screen->CellRect(row, lastColumn)));
    }
    const QPlainTextEdit* output = debug->Console()->Output;
    for (QTextBlock block = output->document()->lastBlock(); block.isValid(); block = block.previous()) {
        if (block.text().trimmed().isEmpty())
            continue;
        const QRect start = output->cursorRect(QTextCursor(block));
        const int width = output->fontMetrics().horizontalAdvance(block.text());
        return OnScreen(output->viewport(), QRect(start.left(), start.top(), width, start.height()));
    }
    return {};
}

QString TestDebugLayout::ProgramText() const
{
    const TDebugCommands* debug = d_->Frame()->Debug;
    if (!debug->DosScreen())
        return debug->Console()->Output->toPlainText();
    QString text;
    const QByteArray& screen = qobject_cast<TDosSession*>(debug->Session())->Screen().Text;
    for (qsizetype i = 0; i < screen.size(); i += 2)
        text += QLatin1Char(screen[i]);
    return text;
}

void TestDebugLayout::sessionWindowsStandClear_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dosProgram"); // empty for a Linux program
    QTest::addColumn<int>("line");           // a line after the program wrote its line
    QTest::addColumn<QString>("written");

    QTest::newRow("Linux program, its console") << "steps64.asm" << "" << 16 << "hi";
    QTest::newRow("DOS program, its screen") << "hello.asm" << "HELLO.COM" << 6 << "Hello, world!";
}

void TestDebugLayout::sessionWindowsStandClear()
{
    QFETCH(QString, source);
    QFETCH(QString, dosProgram);
    QFETCH(int, line);
    QFETCH(QString, written);
    TEditForm* editor = OpenMaximised(source, dosProgram);
    QVERIFY(editor);
    QTRY_VERIFY(editor->isMaximized());
    QVERIFY2(d_->RunToBreakpoint(editor, line), qPrintable(d_->Status()));
    const TCpuWindow* cpu = d_->Frame()->Debug->CpuWindow();
    QVERIFY(cpu);
    QVERIFY(!editor->isMaximized());
    QTRY_VERIFY(ProgramText().contains(written));
    const QMdiArea* area = d_->Frame()->MDIArea;
    const auto parts = [&]() {
        return QList<TPart>{{QStringLiteral("marked line"), editor->Memo1->viewport(), MarkedLine(editor, line)},
                            {QStringLiteral("code"), cpu->CodePane, OnScreen(cpu->CodePane, cpu->CodePane->rect())},
                            {QStringLiteral("registers"), cpu->RegistersPane,
                             OnScreen(cpu->RegistersPane, cpu->RegistersPane->rect())},
                            {QStringLiteral("output"), ProgramWindow(), LastOutputLine()}};
    };
    // The workbench grows to hold the windows; the window manager takes its time.
    (void)QTest::qWaitFor([&]() { return Faults(parts(), area).isEmpty(); }, 5000);
    // What a learner sees, kept beside the suite for each screen the suite runs on.
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(QStringLiteral("%1/debuglayout-%2-%3x%4@%5.png")
                                   .arg(QCoreApplication::applicationDirPath(),
                                        QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0))
                                   .arg(screen->size().width()).arg(screen->size().height()).arg(screen->devicePixelRatio()));
    QVERIFY2(Faults(parts(), area).isEmpty(), qPrintable(Faults(parts(), area).join(QStringLiteral(", "))));
    QVERIFY(ProgramWindow()->windowTitle().contains(dosProgram.isEmpty() ? QStringLiteral("steps64.exe") : dosProgram));
    d_->Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(d_->Status()));
    QTRY_VERIFY(editor->isMaximized());
    QCOMPARE(area->activeSubWindow(), editor);
    // The ended program's window stays in the window area, as the program left it.
    QVERIFY(ProgramWindow() && ProgramWindow()->isVisible());
    QVERIFY(ProgramText().contains(written));
}

// The ended program's DOS screen, brought up from the Window menu, gives way to a file handed
// over to the workbench then.
void TestDebugLayout::fileHandedOverComesInFront()
{
    TEditForm* editor = OpenMaximised(QStringLiteral("hello.asm"), QStringLiteral("HELLO.COM"));
    QVERIFY(editor);
    d_->Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForStop(3), qPrintable(d_->Status()));
    d_->Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(d_->Status()));
    QMdiSubWindow* screen = ProgramWindow();
    QVERIFY(screen);
    d_->Frame()->MDIArea->setActiveSubWindow(screen);
    const auto unseen = [&]() {
        return Unseen({QStringLiteral("screen"), screen, OnScreen(screen, screen->rect())}, d_->Frame()->MDIArea);
    };
    QTRY_VERIFY2(unseen().isEmpty(), qPrintable(unseen()));
    const QString other = d_->Env().WorkDir() + QStringLiteral("/other.asm");
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("; other\r\n") > 0);
    file.close();
    d_->Frame()->TakeHandedFiles({other});
    QTRY_VERIFY(d_->Frame()->ActiveMDIChild() && d_->Frame()->ActiveMDIChild()->FileName.endsWith(QStringLiteral("other.asm")));
    TEditForm* handed = d_->Frame()->ActiveMDIChild();
    QTRY_VERIFY(handed->isAncestorOf(QApplication::widgetAt(OnScreen(screen, screen->rect()).center())));
}

// The console dragged by its title bar to the workbench's top left during one session stands
// there in the next.
void TestDebugLayout::movedWindowKeepsItsPlace()
{
    TEditForm* editor = OpenMaximised(QStringLiteral("steps64.asm"), QString());
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 16), qPrintable(d_->Status()));
    QMdiSubWindow* console = ProgramWindow();
    QVERIFY(console);
    QTRY_VERIFY(console->isVisible());
    const QPoint title(console->width() / 2, console->widget()->geometry().top() / 2);
    const QPoint by = -console->pos() + QPoint(10, 10);
    QTest::mouseMove(console, title);
    QTest::mousePress(console, Qt::LeftButton, Qt::NoModifier, title);
    QTest::mouseMove(console, title + by);
    QTest::mouseRelease(console, Qt::LeftButton, Qt::NoModifier, title);
    QTRY_COMPARE(console->pos(), QPoint(10, 10));
    const QRect moved = console->geometry();
    d_->Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(d_->Status()));
    // The breakpoint is still set.
    d_->Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForStop(16), qPrintable(d_->Status()));
    QTRY_COMPARE(ProgramWindow()->geometry(), moved);
    QCOMPARE(TIniFile().ReadString(QStringLiteral("Debug Windows"), QStringLiteral("Console"), QString()),
             QStringLiteral("%1,%2,%3,%4").arg(moved.left()).arg(moved.top()).arg(moved.width()).arg(moved.height()));
}

// The program's console is listed in the Window menu, and Tile Vert tiles it with the others.
void TestDebugLayout::programWindowIsOneOfTheArea()
{
    TEditForm* editor = OpenMaximised(QStringLiteral("steps64.asm"), QString());
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 16), qPrintable(d_->Status()));
    QMdiSubWindow* console = ProgramWindow();
    QVERIFY(console);
    TFrameForm* frame = d_->Frame();
    emit frame->Window1->aboutToShow();
    QStringList items;
    for (const QAction* item : frame->Window1->actions())
        items += item->text();
    QVERIFY2(items.filter(console->windowTitle()).size() == 1, qPrintable(items.join(u'|')));
    frame->TileVert->trigger();
    const QList<QMdiSubWindow*> windows = frame->MDIArea->subWindowList();
    QCOMPARE(windows.size(), 3);
    const QSize area = frame->MDIArea->viewport()->size();
    QCOMPARE(console->y(), 0);
    QCOMPARE(console->height(), area.height());
    QVERIFY2(std::abs(console->width() - area.width() / 3) <= 1, qPrintable(QString::number(console->width())));
}

QTEST_MAIN(TestDebugLayout)
#include "tst_debuglayout.moc"
