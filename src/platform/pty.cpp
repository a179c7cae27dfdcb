/*
 * Opens a pseudo-terminal pair, keeps the master descriptor and the slave's path, and moves bytes
 * through the master. Open sets up the slave and closes it again; a child opens it later by its
 * path. Open starts with Close, and a failure ends with it, so the object is either fully open or
 * empty.
 */
#include "platform/pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace velmora {

PseudoTerminal::~PseudoTerminal()
{
    Close();
}

bool PseudoTerminal::Open(std::string* error)
{
    Close();
    auto fail = [&](int e) {
        if (error)
            *error = std::strerror(e);
        Close();
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail(errno);
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail(errno);
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        return fail(errno);
    m_slavePath = name;

    // Opened only to apply settings. They belong to the terminal, not to this descriptor, and last
    // while the master is open.
    int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        return fail(errno);
    termios t{};
    if (tcgetattr(slave, &t) == 0) {
        // Line mode stays (the child reads whole lines, as from a console), echo and output
        // post-processing go.
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL);
        // Without post-processing a line end arrives as "\n", not "\r\n".
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(slave, TCSANOW, &t);
    }
    winsize ws{};
    ws.ws_row = 50;
    ws.ws_col = 132;
    ioctl(slave, TIOCSWINSZ, &ws);
    close(slave);
    return true;
}

void PseudoTerminal::Close()
{
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
    m_slavePath.clear();
}

bool PseudoTerminal::Write(std::string_view text)
{
    if (m_master < 0)
        return false;
    size_t done = 0;
    // A write may take only part of the text, so the rest is sent from done onwards. A full
    // non-blocking master is retried after at most 100 ms, with no overall limit.
    while (done < text.size()) {
        ssize_t n = write(m_master, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{m_master, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Returns the byte count, 0 when the other side has gone, and -1 when nothing came in time,
// polling failed or the terminal is closed. A negative timeout waits without limit.
long PseudoTerminal::Read(char* buffer, size_t size, std::chrono::milliseconds timeout)
{
    if (m_master < 0)
        return -1;
    pollfd p{m_master, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, static_cast<int>(timeout.count()));
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return -1;
    ssize_t n;
    do {
        n = read(m_master, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == EAGAIN ? -1 : 0;  // EIO: every slave holder has gone
    return static_cast<long>(n);
}

}  // namespace velmora
