#pragma once

#include "TestSupport.h"

#include <QObject>
#include <QString>
#include <memory>

class TEditForm;
class TFrameForm;

// The base of the suites that drive the workbench's editor windows as a user would. Each test
// function gets a fresh isolated environment, the settings read afresh and a shown workbench of
// its own; windows come from the New and Open buttons, text is typed into them and files are
// named in the file dialog.
class TEditorSuite : public QObject {
    Q_OBJECT

public:
    TEditorSuite();
    ~TEditorSuite() override;

protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    // Types Name into the next file dialog and presses Return; reports the folder and the file
    // name the dialog showed when it opened.
    static void ChooseInFileDialog(const QString& name, QString* shownFolder = nullptr, QString* shownName = nullptr);
    // Cancels the next file dialog; reports the folder and the file name it showed.
    static void CancelFileDialog(QString* shownFolder = nullptr, QString* shownName = nullptr);

    // Writes the settings file and has the workbench read it again.
    void WriteSettings(const QByteArray& contents);
    QString Work(const QString& name) const { return env_->Work(name); }
    // A new untitled window, made with the New button.
    TEditForm* NewWindow();
    // The window the Open button made for Name, chosen in the file dialog; null when none was made.
    TEditForm* OpenThroughDialog(const QString& name);
    // Types Text at the end of the window's text, a line break as Return.
    void Type(TEditForm* editor, const QString& text);
    // Save As of the window, Name typed into the file dialog.
    void SaveAsThroughDialog(TEditForm* editor, const QString& name);

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};
