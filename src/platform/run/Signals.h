#pragma once

#include <QString>

// How a program ended by a signal is named to the user: "SIGSEGV (Segmentation fault)".
QString SignalText(int signal);
