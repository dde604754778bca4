#pragma once

#include <QString>
#include <QStringList>

class TFrameForm;

// What the program's command line asks for: run the workbench on some files, or print a text
// and end without opening a window.
struct TProgramArguments {
    enum class Action { Run, PrintHelp, PrintVersion, Refuse };
    Action Request = Action::Run;
    QStringList Files; // Run: the files to open, in the order given
    QString Problem;   // Refuse: what is wrong with the command line
};

// Reads the arguments after the program name. "--help" (or "-h"), then "--version", win over
// everything else; "--" ends the options, so that a file whose name starts with "-" can be named.
TProgramArguments ParseProgramArguments(const QStringList& arguments);

QString UsageText();
QString VersionText();

// Opens an editor window for each file, each as the Open button opens one. A file that cannot
// be opened is reported in the error box and the others still open.
void OpenFilesFromCommandLine(TFrameForm& frame, const QStringList& files);
