#pragma once
// A CUPS server that takes connections and never answers, as a scheduler stopped
// (SIGSTOP) or hung does: a socket listening on 127.0.0.1 that nobody reads, named
// in CUPS_SERVER for the life of the object.
#include <QByteArray>

namespace ov::test {

class SilentCups {
public:
    SilentCups();
    ~SilentCups();
    SilentCups(const SilentCups&) = delete;
    SilentCups& operator=(const SilentCups&) = delete;
    bool listening() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QByteArray m_oldServer;
    bool m_hadServer = false;
};

}  // namespace ov::test
