#include "About.h"
#include "Config.h"
#include "Errors.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "WorkbenchFixture.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// What xprop says of a property of a window, after its "=" or "#"; empty when it is not set.
QString XProperty(WId window, const char* name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QLatin1String(name)});
    xprop.waitForFinished();
    const QString answer = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    const qsizetype value = answer.indexOf(QRegularExpression(QStringLiteral("[=#]")));
    return value < 0 ? QString() : answer.mid(value + 1).trimmed();
}

// How the window manager sees a dialog: whose window it is, what the dialog asks the window
// manager to offer, and what minimising it does.
struct TDialogLook {
    bool Seen = false;
    bool QtOwner = false; // the workbench is its transient parent for Qt
    bool Managed = false; // the window manager took it
    QString TransientFor;
    QString MotifHints; // flags, functions, decorations, ...
    bool WorkbenchWentAlong = false; // minimising the dialog minimised the workbench too
};

// Whether the Motif hints ask for the functions and decorations the hints list, none of them a
// minimise or a maximise.
bool OffersNoMinimiseOrMaximise(const QString& hints)
{
    const QStringList values = hints.split(QStringLiteral(", "));
    if (values.size() < 3)
        return false;
    const uint flags = values[0].toUInt(nullptr, 0);
    const uint functions = values[1].toUInt(nullptr, 0);
    const uint decorations = values[2].toUInt(nullptr, 0);
    const uint functionsGiven = 1, decorationsGiven = 2;
    const uint minimiseFunction = 8, maximiseFunction = 16, minimiseButton = 32, maximiseButton = 64;
    return (flags & functionsGiven) && (flags & decorationsGiven) && !(functions & (minimiseFunction | maximiseFunction))
        && !(decorations & (minimiseButton | maximiseButton));
}

enum class Dialog { Configure, About, Open, ErrorBox, HelpMessage };

} // namespace

Q_DECLARE_METATYPE(Dialog)

// Every dialog and message box belongs to the workbench under a real window manager: it is
// transient for the workbench's window and asks for no minimise or maximise button; a window
// manager that offers minimising all the same (openbox does, for every dialog) minimises the
// workbench with it, so no dialog is lost while the workbench waits for it.
class TestDialogOwners : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dialogBelongsToTheWorkbench_data();
    void dialogBelongsToTheWorkbench();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
    std::unique_ptr<TConfigureForm> configure_;
    std::unique_ptr<TAboutBox> about_;
};

void TestDialogOwners::init()
{
    OpenWorkbench(env_, frame_);
    configure_ = std::make_unique<TConfigureForm>();
    ConfigureForm = configure_.get();
    about_ = std::make_unique<TAboutBox>();
    AboutBox = about_.get();
    QVERIFY(ShowWorkbench(*frame_));
}

void TestDialogOwners::cleanup()
{
    about_.reset();
    configure_.reset();
    frame_.reset();
    FrameForm = nullptr;
    ConfigureForm = nullptr;
    AboutBox = nullptr;
    env_.reset();
}

void TestDialogOwners::dialogBelongsToTheWorkbench_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::newRow("Configure") << Dialog::Configure;
    QTest::newRow("About") << Dialog::About;
    QTest::newRow("Open") << Dialog::Open;
    QTest::newRow("error box") << Dialog::ErrorBox;
    QTest::newRow("help message") << Dialog::HelpMessage;
}

void TestDialogOwners::dialogBelongsToTheWorkbench()
{
    QFETCH(Dialog, dialog);
    TDialogLook look;
    WhenModal<QDialog>([this, &look](QDialog* shown) {
        look.Seen = true;
        look.QtOwner = shown->windowHandle()->transientParent() == frame_->windowHandle();
        // The window manager tells what it allows once it manages the window.
        look.Managed = QTest::qWaitFor(
            [&]() { return !XProperty(shown->winId(), "_NET_WM_ALLOWED_ACTIONS").isEmpty(); }, 20000);
        look.TransientFor = XProperty(shown->winId(), "WM_TRANSIENT_FOR");
        look.MotifHints = XProperty(shown->winId(), "_MOTIF_WM_HINTS");
        // A window manager that offers minimising anyway takes the workbench along. A dialog still
        // coming up can miss the request: it is made again, as a user would click again.
        QElapsedTimer sinceAsked;
        look.WorkbenchWentAlong = QTest::qWaitFor([&]() {
            if (!sinceAsked.isValid() || sinceAsked.elapsed() > 1000) {
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("windowminimize"), QString::number(shown->winId())});
                sinceAsked.start();
            }
            return frame_->isMinimized();
        }, 30000);
        shown->reject();
    }, 60000);
    switch (dialog) {
    case Dialog::Configure:
        frame_->ConfigureButton->click();
        break;
    case Dialog::About:
        frame_->AboutButton->click();
        break;
    case Dialog::Open:
        frame_->OpenButton->click();
        break;
    case Dialog::ErrorBox:
        ShowErrorBox(QStringLiteral("Something went wrong"));
        break;
    case Dialog::HelpMessage:
        frame_->AsmHelp->trigger();
        break;
    }
    QVERIFY(look.Seen);
    QVERIFY(look.QtOwner);
    QVERIFY(look.Managed);
    QVERIFY2(look.TransientFor.endsWith(QStringLiteral("0x%1").arg(frame_->winId(), 0, 16)), qPrintable(look.TransientFor));
    QVERIFY2(OffersNoMinimiseOrMaximise(look.MotifHints), qPrintable(look.MotifHints));
    QVERIFY(look.WorkbenchWentAlong);
}

QTEST_MAIN(TestDialogOwners)
#include "tst_dialogowners.moc"
