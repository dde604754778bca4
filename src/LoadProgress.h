#pragma once

#include "TextFile.h"

#include <optional>

class QWidget;
class TTextBuffer;

// Loads a text file into Buffer as TextFile::Load does. While a file over 20 MB loads, a dialog
// "Opening <name>" shows how far the load has come and offers Cancel, and the program keeps
// answering. Returns the file's encoding; nothing when the user cancelled, Buffer then being as
// it was.
std::optional<TTextEncoding> LoadShowingProgress(const QString& fileName, TTextBuffer& buffer, QWidget* parent);
