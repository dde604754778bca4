#pragma once

#include <QProcess>
#include <QString>

// The real norvel binary started by an end-to-end test under Xvfb, driven through xdotool:
// its buttons clicked, its lights read off the screen, the text of its windows copied.
class TRunningWorkbench {
public:
    ~TRunningWorkbench();
    // Starts the workbench in WorkFolder with its settings file in ConfigFolder and the extra
    // environment variables (NAME=value); returns false when its window did not appear.
    bool Start(const QString& configFolder, const QString& workFolder, const QStringList& environment = {});
    // The six lights, top to bottom, as R (red) or G (lime).
    QString Lights();
    // Clicks the button of the panel whose top is Top (the designed pixels).
    void ClickButton(int top);
    // Opens the file through the Open button's dialog.
    void OpenFile(const QString& path);
    // Waits for a console whose title matches Pattern and moves it off the workbench.
    QString WaitForConsole(const QString& pattern);
    // The whole text of a console's output.
    QString ConsoleText(const QString& console);

    enum ButtonTop { Open = 20, Asm = 45, Link = 65, Make = 85, Run = 105, UnMake = 125, ListFile = 150 };

private:
    QString CopyFocusedText(const QString& window);

    QProcess norvel_;
    QString window_;
    int menuBarHeight_ = -1;
};
