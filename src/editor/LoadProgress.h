#pragma once

#include "TextFile.h"

#include <optional>

class QWidget;
class TTextBuffer;

// Loads a text file into Buffer as TextFile::Load does. While a file over 20 MB loads, a dialog
// "Opening <name>" shows how far the load has come and offers Cancel, and the program keeps
// answering; a file whose size is unknown shows it, busy, once 20 MB have been read. Returns the
// file's encoding and line ends; nothing when the user cancelled, Buffer then being as it was.
std::optional<TTextFormat> LoadShowingProgress(const QString& fileName, TTextBuffer& buffer, QWidget* parent);
