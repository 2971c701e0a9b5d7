/*
 * Opens a loopback socket that listens on a port the kernel picks and names it in CUPS_SERVER for
 * the object's life. The destructor puts back the earlier value, or removes the variable if there
 * was none. If any socket step fails, CUPS_SERVER is left as it was and listening() reports false.
 */
#include "support/SilentCups.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

namespace ov::test {

SilentCups::SilentCups() {
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // a is zeroed, so its port is 0 and bind picks a free one; getsockname then writes the chosen
    // port back into a.
    socklen_t len = sizeof a;
    // The kernel completes the connections (the backlog); nothing ever reads them.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_fd, 16) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        return;
    }
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(ntohs(a.sin_port)));
}

SilentCups::~SilentCups() {
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_oldServer);
    else
        qunsetenv("CUPS_SERVER");
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace ov::test
