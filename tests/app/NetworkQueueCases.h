#pragma once
// One table of network queues that both windows making them are fed (the set-up
// wizard's printer page and the printer-selection window for imported
// settings), and the printers on loopback it is checked against: a raw printing
// port and an LPD server in this process, and the private cupsd itself as the
// IPP server whose queues receive the jobs. For each row: the port the address
// check probed, the device URI lpstat -v reports, and the test label arriving
// at the printer (for IPP, as a job on the target queue); or the refusal.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>

#include "support/LoopbackPrinters.h"
#include "support/TestEnv.h"

namespace nettest {

using ov::test::CupsServer;

// Runs the event loop until done() holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A raw printing port: counts connections (the address check's probe sends
// nothing) and keeps what each connection sends.
class RawPrinter : public QTcpServer {
public:
    RawPrinter() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* c = nextPendingConnection()) {
                ++connections;
                received << QByteArray();
                const qsizetype i = received.size() - 1;
                connect(c, &QTcpSocket::readyRead, c, [this, c, i] { received[i] += c->readAll(); });
                connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            }
        });
    }
    int jobs() const {
        int n = 0;
        for (const QByteArray& r : received) n += r.startsWith("%PDF") ? 1 : 0;
        return n;
    }
    int connections = 0;
    QList<QByteArray> received;
};

// An LPD server (RFC 1179): acknowledges the job command, each subcommand and
// each file with a zero byte, and keeps the queue each job was sent to and the
// data files.
class LpdPrinter : public QTcpServer {
public:
    LpdPrinter() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* c = nextPendingConnection()) {
                ++connections;
                auto state = std::make_shared<Session>();
                connect(c, &QTcpSocket::readyRead, c, [this, c, state] { serve(c, *state); });
                connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            }
        });
    }
    int jobsFor(const QString& queue) const {
        int n = 0;
        for (const auto& [q, data] : jobs) n += q == queue && data.startsWith("%PDF") ? 1 : 0;
        return n;
    }
    int connections = 0;
    QList<std::pair<QString, QByteArray>> jobs;  // queue, data file

private:
    struct Session {
        QByteArray buffer;
        QString queue;
        qint64 fileLeft = -1;  // bytes of a file still to come, its closing zero included
        bool dataFile = false;
        bool started = false;
    };
    void serve(QTcpSocket* c, Session& s) {
        s.buffer += c->readAll();
        for (;;) {
            if (s.fileLeft >= 0) {
                if (s.buffer.size() < s.fileLeft) return;
                if (s.dataFile) jobs.append({s.queue, s.buffer.left(s.fileLeft - 1)});
                s.buffer.remove(0, s.fileLeft);
                s.fileLeft = -1;
                c->write(QByteArray(1, '\0'));
                continue;
            }
            const qsizetype end = s.buffer.indexOf('\n');
            if (end < 0) return;
            const QByteArray line = s.buffer.left(end);
            s.buffer.remove(0, end + 1);
            if (line.isEmpty()) continue;
            if (!s.started) {  // "\2queue": receive a job
                s.started = true;
                s.queue = QString::fromUtf8(line.mid(1));
            } else if (line[0] == '\2' || line[0] == '\3') {  // "\2count cfA..." "\3count dfA..."
                s.dataFile = line[0] == '\3';
                s.fileLeft = line.mid(1, line.indexOf(' ') - 1).toLongLong() + 1;
            }
            c->write(QByteArray(1, '\0'));
        }
    }
};

// Where the probe and the test label of a row go (an SMB printer is not probed;
// the private cupsd's stand-in smb backend keeps its jobs).
enum class Printer { Raw, Lpd, Ipp, Smb, None };

// One row. In address, field and uri: {raw} the raw printer's port, {lpd} the
// LPD server's, {cups} the private cupsd's, {free} a port where nothing
// listens, {target} the IPP target queue's name, {targetUri} that name as it
// stands in a URI.
struct NetworkCase {
    const char* what;
    const char* protocol;
    const char* address;
    const char* field;
    bool useDefault;
    bool secondVisit;  // Back from the network page and Next again before filling it in
    const char* uri;   // lpstat -v; empty when the window refuses the entries
    const char* refusal;
    Printer printer;
    const char* target = "";  // IPP: the private cupsd's queue, before the program's prefix
};

inline const QList<NetworkCase>& networkCases() {
    static const QList<NetworkCase> cases = {
        {"raw, IPv4", "HP Jet Direct - RAW", "127.0.0.1", "{raw}", false, false,
         "socket://127.0.0.1:{raw}", "", Printer::Raw},
        {"raw, host name", "HP Jet Direct - RAW", "localhost", "{raw}", false, false,
         "socket://localhost:{raw}", "", Printer::Raw},
        {"raw, bracketed IPv6", "HP Jet Direct - RAW", "[::ffff:127.0.0.1]", "{raw}", false, false,
         "socket://[::ffff:127.0.0.1]:{raw}", "", Printer::Raw},
        {"raw, address with the field's port", "HP Jet Direct - RAW", "127.0.0.1:{raw}", "{raw}",
         false, false, "socket://127.0.0.1:{raw}", "", Printer::Raw},
        {"raw, address with another port", "HP Jet Direct - RAW", "127.0.0.1:{raw}", "{free}",
         false, false, "",
         "The address names port {raw}, but a raw printer prints to the port in the port field "
         "({free}). Remove the port from the address, or type the same port in both.",
         Printer::None},
        {"raw, second visit", "HP Jet Direct - RAW", "127.0.0.1", "{raw}", false, true,
         "socket://127.0.0.1:{raw}", "", Printer::Raw},
        {"LPR, IPv4 with port", "TCP-IP LPR/LPD", "127.0.0.1:{lpd}", "labels", false, false,
         "lpd://127.0.0.1:{lpd}/labels", "", Printer::Lpd},
        {"LPR, host name, default queue", "TCP-IP LPR/LPD", "localhost:{lpd}", "", true, false,
         "lpd://localhost:{lpd}/Printer_0", "", Printer::Lpd},
        {"LPR, bracketed IPv6", "TCP-IP LPR/LPD", "[::ffff:127.0.0.1]:{lpd}", "labels", false,
         false, "lpd://[::ffff:127.0.0.1]:{lpd}/labels", "", Printer::Lpd},
        {"LPR, non-ASCII queue", "TCP-IP LPR/LPD", "127.0.0.1:{lpd}", "Büro", false, false, "",
         "The queue name of an LPR printer must be written in plain ASCII letters, digits and "
         "signs",
         Printer::None},
        {"IPP, IPv4 with port", "IPP-Internet Printing Protocol", "127.0.0.1:{cups}",
         "printers/{target}", false, false, "ipp://127.0.0.1:{cups}/printers/{targetUri}", "",
         Printer::Ipp, "target"},
        {"IPP, host name", "IPP-Internet Printing Protocol", "localhost:{cups}",
         "printers/{target}", false, false, "ipp://localhost:{cups}/printers/{targetUri}", "",
         Printer::Ipp, "target"},
        {"IPP, path typed with its slash", "IPP-Internet Printing Protocol", "127.0.0.1:{cups}",
         "/printers/{target}", false, false, "ipp://127.0.0.1:{cups}/printers/{targetUri}", "",
         Printer::Ipp, "target"},
        {"IPP, non-ASCII path", "IPP-Internet Printing Protocol", "127.0.0.1:{cups}",
         "printers/{target}", false, false, "ipp://127.0.0.1:{cups}/printers/{targetUri}", "",
         Printer::Ipp, "Büro"},
        {"SMB, IPv4 and share", "SMB", "127.0.0.1/labels", "", false, false,
         "smb://127.0.0.1/labels", "", Printer::Smb},
        {"SMB, non-ASCII share", "SMB", "nas/Büro", "", false, false, "smb://nas/B%C3%BCro", "",
         Printer::Smb},
    };
    return cases;
}

// The printers of the table, and the target queues of the private cupsd (their
// names begin with prefix, one per test program).
class NetworkBench {
public:
    explicit NetworkBench(const QString& prefix) : m_prefix(prefix) {}
    ~NetworkBench() {
        for (const QString& q : m_targets) CupsServer::tool({"lpadmin", "-x", q});
    }

    // Listens, and makes the target queues; false when something is missing.
    bool open() {
        if (!raw.listen(QHostAddress::LocalHost, 0) || !lpd.listen(QHostAddress::LocalHost, 0))
            return false;
        free = ovtest::freePort(QStringLiteral("127.0.0."));
        for (const NetworkCase& c : networkCases()) {
            if (c.printer != Printer::Ipp) continue;
            const QString q = target(c);
            if (m_targets.contains(q)) continue;
            const auto r = CupsServer::tool(
                {"lpadmin", "-p", q, "-E", "-v", "file:///dev/null", "-m", "raw"});
            if (r.exitCode != 0) return false;
            m_targets << q;
        }
        return free != 0;
    }

    QString target(const NetworkCase& c) const { return m_prefix + "_" + QString::fromUtf8(c.target); }

    // A text of the table with its places filled in.
    QString fill(const NetworkCase& c, const char* text) const {
        QString t = QString::fromUtf8(text);
        const QString cups = CupsServer::address().section(':', 1);
        t.replace("{raw}", QString::number(raw.serverPort()));
        t.replace("{lpd}", QString::number(lpd.serverPort()));
        t.replace("{free}", QString::number(free));
        t.replace("{cups}", cups);
        t.replace("{targetUri}", QString::fromLatin1(QUrl::toPercentEncoding(target(c), "_")));
        t.replace("{target}", target(c));
        return t;
    }

    // Whether the row's printer counts the address check's probe: the raw
    // printer and the LPD server (the private cupsd does not, and SMB is not
    // probed).
    static bool countsProbes(const NetworkCase& c) {
        return c.printer == Printer::Raw || c.printer == Printer::Lpd;
    }
    // Connections the printer of the row has had: one more after the address
    // check is its probe.
    int connections(const NetworkCase& c) const {
        if (c.printer == Printer::Raw) return raw.connections;
        if (c.printer == Printer::Lpd) return lpd.connections;
        return 0;
    }

    // The jobs the row's printer has received so far from the queue q.
    int jobs(const NetworkCase& c, const QString& q) const {
        switch (c.printer) {
            case Printer::Raw:
                return raw.jobs();
            case Printer::Lpd:
                return lpd.jobsFor(fill(c, c.uri).section('/', -1));
            case Printer::Ipp:
                return targetJobs(c);
            case Printer::Smb:
                return int(QDir(CupsServer::captureDir())
                               .entryList({"smb-" + q + "-*.bin"}, QDir::Files)
                               .size());
            case Printer::None:
                break;
        }
        return 0;
    }

    // The jobs the private cupsd lists for the row's target queue.
    int targetJobs(const NetworkCase& c) const {
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(target(c), "_")) + "-";
        int n = 0;
        const QString all = CupsServer::tool({"lpstat", "-W", "all", "-o"}).outText();
        for (const QString& line : all.split('\n'))
            if (line.startsWith(id)) ++n;
        return n;
    }

    // The queue q of the row reports its URI, and the test label reached the
    // row's printer: it has more jobs than jobsBefore (jobs()).
    void expectQueue(const NetworkCase& c, const QString& q, int jobsBefore) {
        const QString v = CupsServer::tool({"lpstat", "-v", q}).outText().trimmed();
        EXPECT_EQ(v, "device for " + q + ": " + fill(c, c.uri)) << c.what;
        // The lpd backend reaches a network printer only as root: run by a user,
        // the private cupsd stands it in by its capture backend.
        if (c.printer == Printer::Lpd && !QFileInfo(CupsServer::backendDir() + "/lpd").isSymLink())
            return;
        EXPECT_TRUE(waitFor([&] { return jobs(c, q) > jobsBefore; })) << c.what;
    }

    RawPrinter raw;
    LpdPrinter lpd;
    quint16 free = 0;

private:
    QString m_prefix;
    QStringList m_targets;
};

}  // namespace nettest
