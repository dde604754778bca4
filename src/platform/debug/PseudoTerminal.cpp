/*
 * Opens a pseudo-terminal pair and keeps both ends open until destruction; name_ holds the path of
 * the slave end. Echo is turned off on the slave, so lines written to the master are not sent back
 * as output. Output newline translation is also turned off, so output arrives as written. If
 * opening fails, master_ ends up negative and WriteLine does nothing.
 */
#include "PseudoTerminal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

TPseudoTerminal::TPseudoTerminal(QObject* parent) : QObject(parent)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return;
    const char* name = (grantpt(master_) == 0 && unlockpt(master_) == 0) ? ptsname(master_) : nullptr;
    if (name)
        slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        close(master_);
        master_ = -1;
        return;
    }
    name_ = QString::fromLocal8Bit(name);
    termios modes {};
    if (tcgetattr(slave_, &modes) == 0) {
        modes.c_lflag &= ~tcflag_t(ECHO | ECHONL);
        modes.c_oflag &= ~tcflag_t(ONLCR);
        tcsetattr(slave_, TCSANOW, &modes);
    }
    // Non-blocking, so Read's loop ends when no data is left instead of waiting.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TPseudoTerminal::Read);
}

TPseudoTerminal::~TPseudoTerminal()
{
    if (notifier_)
        notifier_->setEnabled(false);
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
}

void TPseudoTerminal::WriteLine(const QString& line)
{
    if (master_ < 0)
        return;
    const QByteArray bytes = (line + u'\n').toUtf8();
    qsizetype written = 0;
    // Retries partial writes and interrupted calls; any other failure drops the rest of the line.
    while (written < bytes.size()) {
        const ssize_t n = write(master_, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            written += n;
    }
}

void TPseudoTerminal::Read()
{
    char buffer[4096];
    // Drains everything available in each notification and goes on after an interrupted read. A
    // read of zero or an error such as no data left ends the loop.
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            emit Output(decoder_.decode(QByteArrayView(buffer, n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}
