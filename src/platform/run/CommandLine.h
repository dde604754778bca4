#pragma once

#include <QProcessEnvironment>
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
    bool UnderDosBox = false; // a DOS program, run under DOSBox
    QStringList Searched = {}; // the folders searched in vain for a program not found
};

// Finds the program that the first word names and passes it the other words. A name with a
// folder in it is found from the current folder without regard to letter case; a bare name
// through PATH and then the program's own folder, letter case ignored, a name without an
// extension also matching NAME.COM, NAME.EXE and NAME.BAT in that order; a bare name with a
// "." that exists in the current folder (Make.PIF) is taken from there. A DOS program is marked
// to run under DOSBox. A text file that cannot be executed directly is a make file: it runs
// under /bin/sh, which echoes each command before it runs it and stops at the first command
// that fails, with that command's status; CR LF line ends count as LF.
TProgramCall ResolveCommandLine(const QString& commandLine);

// The environment of a started program: this program's own, with this program's folder (where
// the tool adapters shipped with it live) at the end of PATH, so that a make file finds them too.
QProcessEnvironment ProgramEnvironment();
