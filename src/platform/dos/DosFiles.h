#pragma once

#include "DosDevices.h"
#include "DosService.h"
#include "RealModeCpu.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QFile;

// DOS's files by handle, on the folder of the program, which is drive C:'s root: names are
// found without regard to letter case and made in capitals, as DOS names are; no name leads out
// of the folder, and none waits on the host: what is not a regular file or a folder (a FIFO, a
// socket) is not there for DOS. A file its owner may not write, or this user may not, is
// read-only. DOS's device names are devices in every folder. Handles 0 to 4 are the console
// (standard input, output, error, aux, printer). The current folder is kept in the machine's
// memory; open files and searches are not.
class TDosFiles {
public:
    TDosFiles(TRealModeCpu& cpu, const QString& root);
    ~TDosFiles();

    // The file functions of INT 21h: 3Bh, 3Ch-43h, 45h-47h, 4Eh, 4Fh, 56h, 57h; false for another.
    bool Call(TDosRegisters& r, TServiceResult& result);

    // Closes every handle, as DOS does when the program ends: what the program wrote is in its
    // files then. The standard handles are open again.
    void CloseAll();

    // Standard output, CON's output (the screen alone), and console input by lines (false while
    // no whole line has been typed).
    std::function<void(const QByteArray&)> ConsoleWrite;
    std::function<void(const QByteArray&)> ScreenWrite;
    std::function<bool(QByteArray&, uint16_t)> ConsoleReadLine;

    // The host path a DOS name stands for, or why there is none (a DOS error code: 2 or 3).
    QString HostPath(const QByteArray& dosName, uint16_t& error) const;

private:
    struct TOpenFile {
        std::shared_ptr<QFile> File; // none for a device
        TDosDevice Device = TDosDevice::Standard;
    };
    static std::map<int, TOpenFile> StandardHandles();

    void Open(TDosRegisters& r, bool create);
    void Close(TDosRegisters& r);
    TServiceEnd Read(TDosRegisters& r);
    void Write(TDosRegisters& r);
    void Seek(TDosRegisters& r);
    void Delete(TDosRegisters& r);
    void Attributes(TDosRegisters& r);
    void Duplicate(TDosRegisters& r, bool toChosen);
    void CurrentFolder(TDosRegisters& r);
    void ChangeFolder(TDosRegisters& r);
    void FindFirst(TDosRegisters& r);
    void FindNext(TDosRegisters& r);
    void Rename(TDosRegisters& r);
    void FileTime(TDosRegisters& r);
    // Writes the next entry from the one the search in the disk transfer area stands at.
    void FindFrom(TDosRegisters& r, uint32_t dta, uint16_t index);

    QByteArray Text(uint16_t segment, uint16_t offset) const;
    QByteArray CurrentFolderName() const;
    TOpenFile* Handle(uint16_t handle);
    int FreeHandle() const;

    TRealModeCpu& cpu_;
    QString root_;
    std::map<int, TOpenFile> handles_;
    std::map<uint32_t, QString> searchFolders_; // by the disk transfer area that holds the search
};

// Ends a DOS function: carry clear, or carry set with the error code in AX.
void SetDosError(TDosRegisters& r, uint16_t error);
