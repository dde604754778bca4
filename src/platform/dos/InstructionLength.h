#pragma once

#include <QByteArray>

// The length of the instruction that Code starts with when a step over runs it whole (a CALL,
// an INT, INTO, or a string instruction with a REP prefix), with its prefixes; 0 for any other.
int StepOverLength(const QByteArray& code);
