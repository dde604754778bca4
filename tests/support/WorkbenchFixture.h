#pragma once

#include "TestSupport.h"

#include <memory>

class TConfigureForm;
class TEditForm;
class TFrameForm;

// The workbench of one test function, kept in the test's own members: a fresh isolated
// environment, the settings read afresh, and a new workbench form that is the program's workbench.
void OpenWorkbench(std::unique_ptr<IsolatedEnvironment>& env, std::unique_ptr<TFrameForm>& frame);
// Shows the workbench and waits until it is on the screen; false when it never got there.
bool ShowWorkbench(TFrameForm& frame);
// Ends the workbench, then its environment, as each test function's clean-up does.
void CloseWorkbench(std::unique_ptr<IsolatedEnvironment>& env, std::unique_ptr<TFrameForm>& frame);
// A new editor window made with the New button, holding Text.
TEditForm* NewEditorWindow(TFrameForm& frame, const QString& text);
// In the shown configuration dialog, opens the road's list with a click and chooses the road of
// that caption in it with the arrow keys and Return.
void ChooseRoad(TConfigureForm& dialog, const QString& caption);
