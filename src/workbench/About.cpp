/*
 * Builds the About dialog at fixed pixel positions. A sunken panel holds the program's picture,
 * three centred text lines and a large motto. An OK button sits below the panel, holds the focus
 * and accepts the dialog. NewLine gives each text line the same left edge and width, so only its
 * top changes from line to line.
 */
#include "About.h"

#include "FormLook.h"
#include "Forms.h"
#include "OuterSize.h"
#include "Pictures.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The shared instance that the workbench's About button and menu item show with exec(). It starts
// null, so it must be created before either is used.
TAboutBox* AboutBox = nullptr;

namespace {

// A centred line of text on the panel.
QLabel* NewLine(const QString& text, int top, QWidget* panel)
{
    auto* line = new QLabel(text, panel);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The line runs from x 8 to 337 of the 345-pixel panel, leaving 8 pixels on each side. At 16
    // pixels tall, lines placed at 232, 248 and 264 sit edge to edge.
    line->setGeometry(8, top, 329, 16);
    return line;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
{
    DeclareForm(this);
    setWindowTitle(QStringLiteral("About"));
    SetFixedOuterSize(this, QSize(370, 393));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 345, 305);

    // The picture is taller than its place: it shows from the top and is cut at the bottom.
    ProgramIcon = new QLabel(Panel1);
    // The frame takes 2 pixels on each side, and 2 + 341 + 2 fills the panel's 345-pixel width.
    ProgramIcon->setGeometry(2, 2, 341, 223);
    ProgramIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgramIcon->setPixmap(AboutPicture());

    Version = NewLine(QStringLiteral("Norvel V 1.0a"), 232, Panel1);
    Purpose = NewLine(QStringLiteral("A workbench for x86 assembly programs"), 248, Panel1);
    Summary = NewLine(QStringLiteral("Assemble, link, make and run from one window"), 264, Panel1);
    Summary->setWordWrap(true);

    Label1 = new QLabel(QStringLiteral("Build it. Run it."), Panel1);
    Label1->setFont(PixelFont(QStringLiteral("Arial"), 20, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(2, 279, 341, 24);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(135, 322, 77, 27);
    OKButton->setDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    CentreOnScreen(this);
}
