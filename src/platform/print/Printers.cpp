#include "Printers.h"

#include <QCoreApplication>
#include <QPrinter>

namespace {

QPrinter* programPrinter = nullptr;

// The printer goes with the application, while the printing system it may hold is still there.
void DeletePrinter()
{
    delete programPrinter;
    programPrinter = nullptr;
}

} // namespace

QPrinter* Printer()
{
    if (!programPrinter) {
        programPrinter = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(DeletePrinter);
    }
    return programPrinter;
}
