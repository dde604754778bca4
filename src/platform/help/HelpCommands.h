#pragma once

#include <QString>

// The help commands that the program hands to its help engine.
constexpr unsigned HELP_CONTENTS = 3;
constexpr unsigned HELP_COMMAND = 0x102;

// The application's help file and its help commands. The help file is the one on which the
// next help command acts; it keeps the last value set.
namespace Application {

void SetHelpFile(const QString& file);
QString HelpFile();
// HELP_CONTENTS shows the contents of the help file in the help viewer (a file that cannot be
// found or read is reported there). HELP_COMMAND runs the help macro in Data; the macro
// understood is JumpID("","id"), which jumps to the topic id of the help file. Returns whether
// the request was accepted: false for another command or another macro.
bool HelpCommand(unsigned command, const QString& data);

} // namespace Application
