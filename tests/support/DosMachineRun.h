#pragma once

#include "DosMachine.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A folder's entries by name: a file with its contents, a folder or a FIFO as the marks below.
using TFiles = QMap<QString, QByteArray>;
inline const QByteArray FolderMark = "<folder>";
inline const QByteArray FifoMark = "<fifo>";

// The entries of a folder and the folders in it, by their paths in it ("SUB/A.TXT"), but the
// program; anything neither a file, a folder nor a FIFO as "<other>".
TFiles FolderFiles(const QString& folder, const QString& program);

// A folder holding the program, assembled from its source in tests/dos/machine with the given
// NASM options, and the given entries (a name with "/" makes the folders on its way). Returns
// what went wrong, or an empty text.
QString PrepareFolder(const QTemporaryDir& folder, const QString& source, const QString& program, const TFiles& files,
                      const QStringList& options = {});

// What a program did on the machine: its output and how it stopped.
struct TMachineRun {
    QByteArray Output;
    TDosStop Stop;
};

// Loads the program, types Input and runs it until it stops.
TMachineRun RunOnMachine(TDosMachine& machine, const QString& program, const QByteArray& input = {});

// Text as the screen holds it: each character with its attribute.
QByteArray TextCells(const QByteArray& text, char attribute);
