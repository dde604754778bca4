/*
 * Builds the workbench's fixed widgets: the column of buttons at the left edge, the lights set
 * inside that column, and the status bar. Each builder walks a small table whose entries hold the
 * address of a TFrameForm pointer field, so the rest of the form reaches every widget through
 * those fields once the builder has run. CreateLights puts its frame inside Panel5, so
 * CreateButtonPanel has to run first. CreateStatusBar hands MDIArea to the caret and line-end
 * panels, reading that field as it stands at the time of the call.
 */
#include "MDIFrame.h"

#include "ClickLabel.h"
#include "ConsoleMenu.h"
#include "FormLook.h"
#include "LineColumn.h"
#include "LineEndPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// The workbench's panels: the buttons at its left edge, the lights below them and the status bar.

namespace {

// The one font of all three panels, Arial at size 13 through PixelFont; only the lights ask for
// bold.
QFont PanelFont(bool bold = false)
{
    return PixelFont(QStringLiteral("Arial"), 13, bold);
}

// Wraps Label in a sunken frame with a 2-pixel margin left and right and none above or below; the
// caller places the frame and sets its width.
QFrame* SunkenPanel(QWidget* parent, QLabel* label)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(label);
    label->setFont(PanelFont());
    // A long command line or file name is cut off at the panel's edge; it never widens the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return panel;
}

} // namespace

void TFrameForm::CreateButtonPanel()
{
    Panel5 = new QFrame(this);
    // The buttons are 70 wide at x 0 and the lights' frame 71 wide at x 1, so both fit within this
    // width.
    Panel5->setFixedWidth(73);
    struct Row {
        QPushButton** Button;
        const char* Caption;
        int Top;
        bool Enabled;
    };
    // Tops step by 20 within a group and by 25 between groups, which leaves a 5-pixel gap before
    // Asm, List File and Configure. Only New, Open, UnMake, Configure and About start enabled.
    const Row rows[] = {
        {&NewButton, "New", 0, true},         {&OpenButton, "Open", 20, true},
        {&AsmButton, "Asm", 45, false},       {&LinkButton, "Link", 65, false},
        {&MakeButton, "Make", 85, false},     {&RunButton, "Run", 105, false},
        {&UnMakeButton, "UnMake", 125, true}, {&ListButton, "List File", 150, false},
        {&MapButton, "Map File", 170, false}, {&ConfigureButton, "Configure", 195, true},
        {&AboutButton, "About", 215, true},
    };
    for (const Row& row : rows) {
        auto* button = new QPushButton(QString::fromLatin1(row.Caption), Panel5);
        button->setGeometry(0, row.Top, 70, 20);
        button->setFont(PanelFont());
        button->setEnabled(row.Enabled);
        *row.Button = button;
    }
    // Tab follows this list, not the buttons' top-to-bottom order: New leads to Asm, and Open
    // comes last; each call joins one pair of neighbours.
    const QList<QWidget*> tabOrder = {NewButton, AsmButton, LinkButton, MakeButton, RunButton,   UnMakeButton,
                                      ConfigureButton, ListButton, AboutButton, MapButton, OpenButton};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TFrameForm::CreateLights()
{
    Panel6 = new QFrame(Panel5);
    // Top 288 lies below the About button, which ends at 235; the height of 109 holds the last
    // light, which ends at 88 + 16 = 104.
    Panel6->setGeometry(1, 288, 71, 109);
    Panel6->setFrameStyle(QFrame::Panel | QFrame::Raised);
    struct Row {
        QLabel** Light;
        const char* Caption;
        int Top;
    };
    // Each light is 16 high and its top is 16 below the one before, so the six lights touch.
    const Row rows[] = {{&LiteObj, "Obj", 8}, {&LiteExe, "Exe", 24}, {&LiteLst, "Lst", 40},
                        {&LiteXRF, "XRF", 56}, {&LiteMap, "Map", 72}, {&LiteMake, "Make", 88}};
    for (const Row& row : rows) {
        auto* light = new QLabel(QString::fromLatin1(row.Caption), Panel6);
        light->setGeometry(8, row.Top, 55, 16);
        light->setAlignment(Qt::AlignCenter);
        light->setFont(PanelFont(true));
        // Without this a QLabel does not paint its Window colour, and the red set below would not
        // show.
        light->setAutoFillBackground(true);
        QPalette colours = light->palette();
        colours.setColor(QPalette::Window, Qt::red);
        colours.setColor(QPalette::WindowText, Qt::black);
        light->setPalette(colours);
        *row.Light = light;
    }
}

void TFrameForm::CreateStatusBar()
{
    Panel1 = new QFrame(this);
    Panel1->setFixedHeight(20);
    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Label1 and Label2 carry only placeholder text here.
    auto* clock = new TClickLabel(QStringLiteral("Label1"));
    clock->setAlignment(Qt::AlignCenter);
    Label1 = clock;
    Label2 = new QLabel(QStringLiteral("Label2"));
    // A click on the command shown brings up its console, wherever it went.
    auto* command = new TClickLabel(QStringLiteral("   "));
    connect(command, &TClickLabel::clicked, this, []() { ConsoleMenu::ShowLatestConsole(); });
    Label3 = command;
    // The panels are made in this order, but their places come from the addWidget calls below:
    // command, caret place, line ends, Panel3 (275 wide), then Panel2 (90 wide) at the right edge.
    Panel4 = SunkenPanel(Panel1, Label3);
    Panel3 = SunkenPanel(Panel1, Label2);
    Panel2 = SunkenPanel(Panel1, Label1);
    Panel3->setFixedWidth(275);
    Panel2->setFixedWidth(90);
    CaretPlace = new TCaretPlace(MDIArea, Panel1);
    // The only stretch in the layout, so Panel4 takes whatever width the fixed panels leave; the
    // Ignored policy set in SunkenPanel lets it shrink below its text.
    layout->addWidget(Panel4, 1);
    LineEndPanel = new TLineEndPanel(MDIArea, Panel1);
    layout->addWidget(CaretPlace);
    layout->addWidget(LineEndPanel);
    layout->addWidget(Panel3);
    layout->addWidget(Panel2);
}
