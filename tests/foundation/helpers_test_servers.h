/*
 * Runs loopback test servers. TestCertificate runs openssl once to make an EC key and a
 * self-signed certificate in its temporary folder, and records any failure in error instead of
 * throwing. TlsServer serves that pair on an ephemeral loopback port. For each connection it
 * starts server-side TLS, buffers input until the request head ends, answers from routes or from
 * its default status and body, and closes. ConnectProxy accepts only CONNECT, compares
 * Proxy-Authorization with a Basic value computed up front, answers 407 on a mismatch, and
 * otherwise relays bytes both ways through an upstream socket. WithTlsServer keeps one certificate
 * per suite in a static pointer, so SetUpTestSuite must run before startServer.
 */
#pragma once
// Loopback servers for the proxy tests: an HTTPS server with a certificate made
// by openssl for this run, and an HTTP CONNECT proxy that wants Basic credentials.
#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

namespace ovtest {

// A self-signed certificate for 127.0.0.1 and localhost, made in a temporary folder.
struct TestCertificate {
    // Removed with the struct, so the PEM files live only as long as this object. The parsed cert
    // and key are held in memory and stay usable.
    QTemporaryDir dir;
    QSslCertificate cert;
    QSslKey key;
    // Empty means success, which is what ok() tests. On failure cert and key stay null.
    QString error;

    // Blocks for up to 60 s while openssl runs, so build this once per suite rather than once per
    // test.
    TestCertificate() {
        const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
        const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        // waitForFinished also returns false when openssl could not be started, so a missing tool
        // lands here, with empty stderr text.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            error = QStringLiteral("openssl failed: ") +
                    QString::fromLocal8Bit(p.readAllStandardError());
            return;
        }
        QFile c(certPath), k(keyPath);
        if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the certificate");
            return;
        }
        cert = QSslCertificate(c.readAll(), QSsl::Pem);
        // The key type must be Ec to match -newkey ec. A mismatch gives a null key, which the
        // check below reports.
        key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
        if (cert.isNull() || key.isNull()) error = QStringLiteral("bad certificate or key");
    }
    bool ok() const { return error.isEmpty(); }

    // A TLS configuration that trusts this certificate (and still checks it).
    QSslConfiguration trusting() const {
        // Starting from the default configuration keeps the system CAs. Adding this certificate
        // lets a client verify the self-signed server without turning verification off.
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.addCaCertificate(cert);
        return c;
    }
};

// HTTPS server: answers every request with `status` and `body`, then closes.
class TlsServer : public QTcpServer {
public:
    TlsServer(const QSslCertificate& cert, const QSslKey& key) : m_cert(cert), m_key(key) {}
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QString url(const QString& path = QStringLiteral("/connection.html")) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    QByteArray body = "<html>connected</html>";
    QByteArray status = "200 OK";
    // Counts complete request heads. requestLines keeps each first line, such as "GET /a
    // HTTP/1.1".
    int requests = 0;
    QList<QByteArray> requestLines;
    // Answers by path ("/a/b"), status then body; other paths get status and body.
    QMap<QByteArray, QPair<QByteArray, QByteArray>> routes;

protected:
    // Overridden so each descriptor is wrapped in a QSslSocket owned by the server, instead of
    // being queued as a plain QTcpSocket.
    void incomingConnection(qintptr fd) override {
        auto* s = new QSslSocket(this);
        if (!s->setSocketDescriptor(fd)) {
            delete s;
            return;
        }
        s->setLocalCertificate(m_cert);
        s->setPrivateKey(m_key);
        // Shared by the lambda's copies, so each connection has one buffer that lives as long as
        // the handler.
        auto buf = std::make_shared<QByteArray>();
        connect(s, &QSslSocket::readyRead, s, [this, s, buf] {
            *buf += s->readAll();
            const qsizetype end = buf->indexOf("\r\n\r\n");
            // An incomplete head returns and waits for more data. Only the head is looked at
            // before answering.
            if (end < 0) return;
            ++requests;
            const QByteArray line = buf->left(buf->indexOf("\r\n"));
            requestLines << line;
            buf->clear();
            const QList<QByteArray> parts = line.split(' ');
            // Element 1 is the path: "GET /a/b HTTP/1.1" gives "/a/b". A request line without a
            // space gives an empty key.
            const auto route = routes.find(parts.value(1));
            const QByteArray& st = route != routes.end() ? route->first : status;
            const QByteArray& answer = route != routes.end() ? route->second : body;
            s->write("HTTP/1.1 " + st + "\r\nContent-Type: text/html\r\nContent-Length: " +
                     QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
            // disconnectFromHost waits until the pending answer is written before it closes.
            s->disconnectFromHost();
        });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        // Any TLS error on the server side drops the connection.
        connect(s, &QSslSocket::sslErrors, s, [s] { s->abort(); });
        // Starts the handshake. After it, readyRead delivers decrypted bytes only.
        s->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
};

// HTTP proxy that only tunnels (CONNECT) and wants "Basic user:password".
class ConnectProxy : public QObject {
public:
    ConnectProxy(const QString& user, const QString& password)
        : m_expected("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()) {
        // Loops because one newConnection signal may cover several pending sockets.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* c = m_server.nextPendingConnection()) handle(c);
        });
    }
    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    int connects = 0;                  // CONNECT requests seen
    int refusals = 0;                  // 407 answers given
    int tunnels = 0;                   // tunnels opened
    QList<QByteArray> authorizations;  // Proxy-Authorization of each CONNECT ("" when none)
    // When true, a 407 also says Proxy-Connection: close and drops the client. When false, the
    // client may retry on the same connection.
    bool closeAfterRefusal = false;

private:
    // Per-client state shared by the handlers: bytes not yet parsed, and the upstream socket once
    // a tunnel exists.
    struct Conn {
        QByteArray buf;
        QTcpSocket* up = nullptr;
    };

    void handle(QTcpSocket* c) {
        auto conn = std::make_shared<Conn>();
        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        connect(c, &QTcpSocket::readyRead, c, [this, c, conn] {
            // Once a tunnel exists, client bytes are forwarded unparsed.
            if (conn->up) {
                conn->up->write(c->readAll());
                return;
            }
            conn->buf += c->readAll();
            // Loops so that several request heads arriving in one read are each answered, for
            // example a CONNECT retried right after a 407.
            for (;;) {
                const qsizetype end = conn->buf.indexOf("\r\n\r\n");
                if (end < 0) return;
                // Splitting on '\n' and trimming accepts CRLF or bare LF line ends. Header names
                // are compared case-insensitively, and the last Proxy-Authorization wins.
                const QList<QByteArray> lines = conn->buf.left(end).split('\n');
                conn->buf.remove(0, end + 4);
                const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
                QByteArray auth;
                for (const QByteArray& l : lines.mid(1)) {
                    const qsizetype colon = l.indexOf(':');
                    if (colon > 0 && l.left(colon).trimmed().toLower() == "proxy-authorization")
                        auth = l.mid(colon + 1).trimmed();
                }
                if (request.value(0) != "CONNECT") {
                    c->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
                    c->disconnectFromHost();
                    return;
                }
                ++connects;
                authorizations << auth;
                // A missing header leaves auth empty. It is recorded as "" and refused.
                if (auth != m_expected) {
                    ++refusals;
                    const QByteArray page = "<html>Proxy authentication required</html>";
                    c->write(
                        "HTTP/1.1 407 Proxy Authentication Required\r\n"
                        "Proxy-Authenticate: Basic realm=\"loopback proxy\"\r\n"
                        "Content-Type: text/html\r\nContent-Length: " +
                        QByteArray::number(page.size()) +
                        (closeAfterRefusal ? "\r\nProxy-Connection: close" : "") + "\r\n\r\n" +
                        page);
                    if (closeAfterRefusal) {
                        c->disconnectFromHost();
                        return;
                    }
                    // Goes on to any further request head still in buf.
                    continue;
                }
                const QByteArray target = request.value(1);
                const qsizetype colon = target.lastIndexOf(':');
                // Parented to the client socket, so it is destroyed with it.
                auto* up = new QTcpSocket(c);
                conn->up = up;
                ++tunnels;
                // Sends the 200 only once upstream is connected, then forwards any bytes that
                // followed the CONNECT head in the same read.
                connect(up, &QTcpSocket::connected, c, [c, up, conn] {
                    c->write("HTTP/1.1 200 Connection established\r\n\r\n");
                    if (!conn->buf.isEmpty()) up->write(conn->buf);
                    conn->buf.clear();
                });
                connect(up, &QTcpSocket::readyRead, c, [c, up] { c->write(up->readAll()); });
                connect(up, &QTcpSocket::disconnected, c, [c] { c->disconnectFromHost(); });
                connect(up, &QTcpSocket::errorOccurred, c, [c] { c->disconnectFromHost(); });
                // Either side closing closes the other.
                connect(c, &QTcpSocket::disconnected, up, [up] { up->disconnectFromHost(); });
                up->connectToHost(QString::fromLatin1(target.left(colon)),
                                  target.mid(colon + 1).toUShort());
                return;
            }
        });
    }

    QTcpServer m_server;
    QByteArray m_expected;
};

// A test suite's HTTPS server on loopback: the certificate is made once for the
// suite, the server afresh for each test (startServer from SetUp).
template <class Base>
class WithTlsServer : public Base {
protected:
    // gtest calls this once before the suite's tests. The certificate is shared by them all.
    static void SetUpTestSuite() { cert = new TestCertificate; }
    static void TearDownTestSuite() {
        delete cert;
        cert = nullptr;
    }
    // False when the certificate could not be made or the server not started.
    bool startServer() {
        // Dereferences cert, so SetUpTestSuite must have run.
        if (!cert->ok()) return false;
        // Replaces, and so destroys, any server left from an earlier call.
        server = std::make_unique<TlsServer>(cert->cert, cert->key);
        return server->start();
    }

    // One pointer per Base instantiation, shared by every suite that derives from the same
    // WithTlsServer<Base>. TearDownTestSuite resets it to null between suites.
    static inline TestCertificate* cert = nullptr;
    std::unique_ptr<TlsServer> server;
};

}  // namespace ovtest
