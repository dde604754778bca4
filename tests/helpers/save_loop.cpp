// Opens the file named on the command line in an editor window and saves it again and again,
// adding one character before each save and printing "saved N" after the Nth. Tests kill it
// at points of their choosing to see what a save interrupted there leaves on disk.
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TextArea.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TFrameForm frame;
    FrameForm = &frame;
    auto editor = std::make_unique<TEditForm>(&frame);
    editor->Open(QString::fromLocal8Bit(argv[1]));
    for (int saved = 1;; ++saved) {
        editor->Memo1->moveCaret(TTextArea::TMove::End);
        editor->Memo1->insertPlainText(QStringLiteral("x"));
        editor->Save1->trigger();
        std::printf("saved %d\n", saved);
        std::fflush(stdout);
    }
}
