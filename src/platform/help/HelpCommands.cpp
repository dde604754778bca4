/*
 * Holds the help file set last in one file-level string and dispatches help commands on it to the
 * help viewer.
 */
#include "HelpCommands.h"

#include "HelpEngine.h"
#include "HelpViewer.h"

namespace {

QString applicationHelpFile;

} // namespace

namespace Application {

void SetHelpFile(const QString& file)
{
    applicationHelpFile = file;
}

QString HelpFile()
{
    return applicationHelpFile;
}

bool HelpCommand(unsigned command, const QString& data)
{
    if (command == HELP_CONTENTS) {
        HelpViewer()->ShowContents(HelpFile());
        return true;
    }
    if (command == HELP_COMMAND) {
        const std::optional<QString> topic = HelpEngine::JumpIDTopic(data);
        if (topic)
            HelpViewer()->ShowTopic(HelpFile(), *topic);
        // A macro that is no JumpID returns false and leaves the viewer untouched.
        return topic.has_value();
    }
    return false;
}

} // namespace Application
