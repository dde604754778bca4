/*
 * Opens help files through the application's help commands. When a help file is not set, or a
 * shipped one is missing, a message box tells the user.
 */
#include "HelpMenu.h"

#include "HelpCommands.h"
#include "HelpEngine.h"
#include "ProgramFiles.h"

#include <QMessageBox>

void ShowHelpContents(const QString& helpFile)
{
    // An empty name returns before the help file is changed.
    if (helpFile.isEmpty())
        return;
    Application::SetHelpFile(helpFile);
    Application::HelpCommand(HELP_CONTENTS, QString());
}

void ShowMissingHelpFile(QWidget* parent, const QString& item, const QString& setting)
{
    QMessageBox::information(
        parent, item,
        QStringLiteral("No help file is set for %1. Set one in Configure, as \"%2\" under \"Help Files\".").arg(item, setting));
}

void ShowMissingShippedHelp(QWidget* parent, const QString& item, const QString& file)
{
    QMessageBox::information(parent, item,
                             QStringLiteral("The help file %1 that comes with Norvel is missing or cannot be read. "
                                            "Install Norvel again to bring it back.")
                                 .arg(file));
}

QString X86HelpFile(const QString& configured)
{
    // A configured file wins; when none is set, the shipped X86.hlp is searched for among the
    // program's data files.
    return configured.isEmpty() ? ProgramFiles::FindDataFile(QStringLiteral("X86.hlp")) : configured;
}

void ShowConfiguredHelp(QWidget* parent, const QString& helpFile, const QString& item, const QString& setting)
{
    if (helpFile.isEmpty())
        ShowMissingHelpFile(parent, item, setting);
    else
        ShowHelpContents(helpFile);
}
