// Times the editor window on large sources: opening (read, decode, fill the text area, show),
// saving (encode, backup, write), and inserting one character into a 10 MB document.
// Run: QT_QPA_PLATFORM=offscreen ./bench_editor

#include "MDIEdit.h"
#include "TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray Source(qsizetype size)
{
    const QByteArray lines[] = {
        "start:  mov     ax, word ptr [bx+si+1234h]      ; load the next word\r\n",
        "        add     ax, dx\r\n",
        "        loop    start\r\n",
        "\r\n",
    };
    QByteArray source;
    source.reserve(size + 100);
    for (qsizetype i = 0; source.size() < size; ++i)
        source += lines[i % 4];
    return source;
}

double Milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void WaitForPaint()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

void TypeOneCharacter(QPlainTextEdit* memo)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(memo, &press);
    QApplication::sendEvent(memo, &release);
}

void Measure(const QTemporaryDir& folder, qsizetype size, const char* label)
{
    const QString name = folder.filePath(QStringLiteral("big%1.asm").arg(size));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Source(size)) < size)
        qFatal("cannot write %s", qPrintable(name));
    file.close();

    QElapsedTimer timer;
    timer.start();
    TextFile::Load(name);
    const double load = Milliseconds(timer);

    auto* editor = new TEditForm(nullptr);
    editor->resize(800, 600);
    timer.start();
    editor->Open(name);
    const double open = Milliseconds(timer);
    timer.start();
    editor->show();
    WaitForPaint();
    const double show = Milliseconds(timer);

    timer.start();
    editor->Save();
    const double save = Milliseconds(timer);

    // One character typed in the middle of the text, the change handler and repaint included.
    QTextCursor middle = editor->Memo1->textCursor();
    middle.setPosition(editor->Memo1->document()->characterCount() / 2);
    editor->Memo1->setTextCursor(middle);
    WaitForPaint();
    const int before = editor->Memo1->document()->characterCount();
    QList<double> inserts;
    for (int i = 0; i < 50; ++i) {
        timer.start();
        TypeOneCharacter(editor->Memo1);
        WaitForPaint();
        inserts << Milliseconds(timer);
    }
    if (editor->Memo1->document()->characterCount() != before + 50)
        qFatal("the typed characters did not arrive");
    const double first = inserts.first();
    std::sort(inserts.begin(), inserts.end());

    std::printf("%-6s read+decode %8.1f ms | Open %8.1f ms | show %8.1f ms | Save %8.1f ms | "
                "insert one character: first %6.2f ms, median %6.2f ms, worst %6.2f ms\n",
                label, load, open, show, save, first, inserts[inserts.size() / 2], inserts.last());
    editor->Memo1->document()->setModified(false);
    editor->close();
    WaitForPaint();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    Measure(folder, 1024 * 1024, "1 MB");
    Measure(folder, 10 * 1024 * 1024, "10 MB");
    return 0;
}
