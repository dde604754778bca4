#pragma once

#include <QString>

class QAction;
class QMdiArea;
class QMenu;
class QWidget;
class TEditForm;

// What the editor windows and the Debug menu ask of the workbench that holds them. The workbench
// form answers, so that they need not know the form itself.
class TWorkbench {
public:
    // The workbench's own window: the parent of its menus and dialogs.
    virtual QWidget* Window() = 0;
    // The area that holds the editor windows and the CPU window.
    virtual QMdiArea* WindowArea() const = 0;
    virtual TEditForm* ActiveMDIChild() const = 0;
    virtual int MDIChildCount() const = 0;
    virtual TEditForm* MDIChildren(int index) const = 0;
    // The caption of the active editor window, or the empty text when there is none.
    virtual QString CurrentFileName() const = 0;
    virtual void LoadSettings() = 0;
    // The File menu's New, Open and Exit.
    virtual void NewChild() = 0;
    // An addition: asks for a new file's name and fills it with the road's first program.
    virtual void NewFromTemplate() = 0;
    // Puts the files opened last into Menu, before Before; choosing one opens it.
    virtual void ShowRecentFiles(QMenu* menu, QAction* before) = 0;
    // An editor window saved its text under a name chosen with Save As: it joins the files
    // opened last.
    virtual void SavedAs(const QString& fileName) = 0;
    virtual void OpenChild() = 0;
    virtual void Exit1Click() = 0;
    // A passing note in the status bar, beside the caret's place.
    virtual void ShowNote(const QString& note) = 0;
    // What the status bar shows as the last command started, with the text as its tip.
    virtual void ShowCommand(const QString& text) = 0;

protected:
    ~TWorkbench() = default;
};
