#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Pure pieces of the commands the debugger writes to gdb.
namespace GdbCommands {

// One spelling of a file's path, so that gdb's names and the editors' compare.
QString SamePath(const QString& file);

// An explicit source location: the file name is a string of its own, so that ":", " if ",
// quotes, "$" and blanks in it mean nothing to gdb.
QByteArray SourceLocation(const QString& file, int line);

// The program's arguments for gdb to hand to the shell that starts the program: each one
// quoted, so that the program receives exactly these words.
QString ShellArguments(const QStringList& arguments);

// Why gdb cannot start this program with these arguments in this folder (gdb reads its
// commands line by line and passes arguments as C strings); empty when it can.
QString LaunchRefusal(const QString& program, const QString& folder, const QStringList& arguments);

// The condition under which a stop at a call's return address is the return from that call:
// the stack pointer is back where it was at the call, not in a deeper call of the same code.
QByteArray ReturnedCondition(quint64 stackPointerAtCall);

} // namespace GdbCommands
