#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// What opening files asks of the workbench: to open one as the Open button does, and to write
// the settings file.
struct TFileOpener {
    std::function<void(const QString&)> Open;
    std::function<void()> WriteSettings;
};

// Opens the files named on the command line, one editor window each, as the Open button opens
// one, letting the event loop run every 100 ms, so that the workbench answers while many open. A
// file that cannot be opened is reported in the error box and the others still open. The
// settings file is written once, when the last file is open (not at all when none opened).
class TCommandLineFiles : public QObject {
    Q_OBJECT

public:
    // Starts once the event loop runs; the opener belongs to Owner.
    TCommandLineFiles(QObject* owner, TFileOpener opener, const QStringList& files);

signals:
    // Every file has been tried; the object then deletes itself.
    void Finished();

private:
    static constexpr int MomentMs = 100;

    void OpenNext();
    void OpenOne(const QString& file);
    void Finish();

    TFileOpener opener_;
    QStringList files_;
    qsizetype next_ = 0;
    QString lastDir_; // the folder of the last file opened; empty while none has opened
};
