#pragma once

#include <QString>

class QWidget;

// Opens a help file at its contents; a help file that is not set opens nothing.
void ShowHelpContents(const QString& helpFile);

// Says that a help item has no help file, naming the item's setting and where to set it.
void ShowMissingHelpFile(QWidget* parent, const QString& item, const QString& setting);
// Says that a help file shipped with the program (File) is missing or cannot be read.
void ShowMissingShippedHelp(QWidget* parent, const QString& item, const QString& file);

// Opens the help file of a help menu item whose file is set in Configure; when none is set, a
// message says so (see ShowMissingHelpFile).
// The x86 help file: the one set in Configure, else the reference shipped with the program
// (empty when neither is there).
QString X86HelpFile(const QString& configured);

void ShowConfiguredHelp(QWidget* parent, const QString& helpFile, const QString& item, const QString& setting);
