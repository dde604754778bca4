#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn here: a red sphere on black.
QIcon WorkbenchIcon();       // 64 x 64
QPixmap ProgramIconPicture(int size); // the workbench's icon drawn at size x size, for the desktop
QIcon EditorIcon();          // 32 x 32
QPixmap AboutPicture();      // 341 x 256, a red sphere on a black star field
