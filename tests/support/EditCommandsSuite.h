#pragma once

#include "EditorSuite.h"
#include "MDIEdit.h"

#include <QAction>
#include <QList>
#include <QMetaType>

class TTextArea;

// An item of the editor's menus, named by its member of the editor form.
using EditItem = QAction* TEditForm::*;
Q_DECLARE_METATYPE(EditItem)
Q_DECLARE_METATYPE(QList<EditItem>)

// The base of the suites on the commands of the editor's menus: as TEditorSuite, and the
// clipboard is empty when each test function begins. Windows come with their text already in.
class TEditCommandsSuite : public TEditorSuite {
    Q_OBJECT

protected slots:
    void init();

protected:
    static void Select(TTextArea* memo, int start, int end);
    // A new window made with the New button, holding Text.
    TEditForm* NewWindow(const QString& text = QString());
    // Writes Contents into the work folder's file Name and opens it through the file dialog.
    TEditForm* OpenWindow(const QString& name, const QByteArray& contents);
    // Activates the workbench and waits until it is active.
    void ActivateFrame();
    // Clicks Edit in the workbench's menu bar and closes the menu again.
    void OpenEditMenu(TEditForm* editor);
    // Right-clicks the window's text and closes the menu that shows.
    void OpenContextMenu(TEditForm* editor);
};
