#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>

class QFileDialog;

// Points the settings file and the current folder at fresh temporary folders for one test,
// and puts both back afterwards.
class IsolatedEnvironment {
public:
    IsolatedEnvironment();
    ~IsolatedEnvironment();
    QString ConfigDir() const { return config_.path(); }
    QString WorkDir() const { return work_.path(); }
    QString SettingsFile() const;
    // A path inside the work folder.
    QString Work(const QString& name) const;

private:
    QTemporaryDir config_;
    QTemporaryDir work_;
    QByteArray oldConfigHome_;
    QString oldCurrentDir_;
};

// Acts on the next modal widget of type T as soon as it is shown (as a user would, from
// outside the nested loop that shows it). Returns the timer so a test can stop waiting.
template <typename T>
void WhenModal(std::function<void(T*)> action, int timeoutMs = 5000)
{
    auto* timer = new QTimer(qApp);
    auto* waited = new int(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, action, timeoutMs]() {
        *waited += 20;
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget()); widget && widget->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            action(widget);
        } else if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete waited;
        }
    });
    timer->start();
}

// Answers the message boxes shown while it lives, in turn, and collects their texts; a box
// beyond the answers given is rejected.
class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(QList<QMessageBox::StandardButton> answers);
    QStringList Texts;

private:
    void Poll();

    QList<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

// Answers the next error box with OK and stores its text in *message.
void CatchErrorBox(QString* message);

// Types Name into a file dialog's name box as a person does, once the box has the focus, closes
// the list of completions if one opened, and presses Return. The dialog selects the name it
// shows as it opens, so the typing replaces it; typing also clears a file selected in the
// list, which would otherwise win over a name set into the box from outside.
void TypeFileName(QFileDialog* dialog, const QString& name);

// What a program prints on its standard output.
QByteArray RunProgram(const QString& program, const QStringList& arguments);
// Makes the WinHelp file Target from the halibut source Source; returns whether halibut made it.
bool MakeWinHelp(const QString& source, const QString& target);
// A printout's text as pdftotext lays it out: the lines of each page, each trimmed, without the
// empty lines at the end of a page.
QList<QStringList> PdfPages(const QString& pdf);

// Writes a file whole; returns false on failure.
bool WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);
