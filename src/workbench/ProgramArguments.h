#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for: run the workbench on some files, or print a text
// and end without opening a window.
struct TProgramArguments {
    enum class Action { Run, PrintHelp, PrintVersion, Refuse };
    Action Request = Action::Run;
    QStringList Files;          // Run: the files to open, in the order given
    QStringList ToolkitOptions; // Run: the toolkit's own options (-style, -platform...), for it alone
    QString Problem;            // Refuse: what is wrong with the command line
    bool NewInstance = false;   // Run: a workbench of its own, beside one already running
};

// Reads the arguments after the program name, before the toolkit sees any, so that a wrong
// option is answered without a display. "--help" (or "-h"), then "--version", win over
// everything else; the toolkit's options are set apart for it; "--" ends the options, so that
// everything after it is a file name, even one that the toolkit would take for its own.
TProgramArguments ParseProgramArguments(const QStringList& arguments);

QString UsageText();
QString VersionText();
