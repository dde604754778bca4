#pragma once

#include <QString>
#include <QStringList>

// The words of a command line: split on blanks (spaces and tabs); a pair of double quotes
// groups blanks into one word and is itself dropped. Nothing else is interpreted, so ";",
// "$", backquotes and "*" are ordinary characters.
QStringList SplitCommandLine(const QString& commandLine);

// What a command line comes to: the program to start and its arguments, or why it cannot start.
struct TProgramCall {
    QString Program;
    QStringList Arguments;
    QString Failure; // empty when the program can be started
};

// Finds the program that the first word names and passes it the other words. A name with a
// folder in it is found from the current folder without regard to letter case; a bare name
// through PATH, except that a bare name with a "." that exists in the current folder (Make.PIF)
// is taken from there. A text file that cannot be executed directly is a make file: it runs
// under /bin/sh, which echoes each command before it runs it and stops at the first command
// that fails, with that command's status; CR LF line ends count as LF.
TProgramCall ResolveCommandLine(const QString& commandLine);
