#pragma once

#include <QObject>
#include <QStringDecoder>

class QSocketNotifier;

// A pseudo-terminal for a debugged program's input and output: the program gets the terminal's
// name (its slave side), this side reads what it writes and writes what the user types. Echo
// and output translation are off, so the text arrives as the program wrote it.
class TPseudoTerminal : public QObject {
    Q_OBJECT

public:
    explicit TPseudoTerminal(QObject* parent);
    ~TPseudoTerminal() override;

    // Empty when no terminal could be made.
    QString Name() const { return name_; }
    void WriteLine(const QString& line);

signals:
    void Output(const QString& text);

private:
    void Read();

    int master_ = -1;
    // Held open so that reading never fails while the program has not opened its side yet.
    int slave_ = -1;
    QString name_;
    QSocketNotifier* notifier_ = nullptr;
    QStringDecoder decoder_{QStringDecoder::Utf8};
};
