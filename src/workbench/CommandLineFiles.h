#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TFrameForm;

// Opens the files named on the command line, one editor window each, as the Open button opens
// one, letting the event loop run every 100 ms, so that the workbench answers while many open. A
// file that cannot be opened is reported in the error box and the others still open. The
// settings file is written once, when the last file is open (not at all when none opened).
class TCommandLineFiles : public QObject {
    Q_OBJECT

public:
    TCommandLineFiles(TFrameForm& frame, const QStringList& files);

signals:
    // Every file has been tried; the object then deletes itself.
    void Finished();

private:
    static constexpr int MomentMs = 100;

    void OpenNext();
    void OpenOne(const QString& file);
    void Finish();

    TFrameForm& frame_;
    QStringList files_;
    qsizetype next_ = 0;
    QString lastDir_; // the folder of the last file opened; empty while none has opened
};

// Starts opening Files in Frame once the event loop runs; the opener belongs to the frame.
TCommandLineFiles* OpenFilesFromCommandLine(TFrameForm& frame, const QStringList& files);
