#pragma once
// The HTTP proxy settings of the run, an HTTPS client that goes through such a
// proxy and answers its request for credentials, and the keyless byte scrambler
// of the preferences file.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;

namespace ProxyMod {

// The proxy settings, alive for the whole run (empty and 0 at start). They are
// kept as the user typed them; nothing here checks them.
extern QString proxyAddress;
extern qint64 proxyPort;
extern QString proxyUsername;
extern QString proxyPassword;

// Puts the four settings back to their values at program start.
void resetSettings();

// Every byte b becomes 255 - b; applying it twice gives the input back.
QByteArray EncryptDecrypt(const QByteArray& bytes);

// A port typed as text: white space trimmed at both ends, read as a decimal
// number from its start (a sign, digits, a fraction, an exponent), fraction
// dropped (toward zero). Text that does not start with a number gives 0; values
// beyond the 64-bit range are clamped.
qint64 portFromText(const QString& text);

// The outcome of one request.
struct Reply {
    bool finished = false;  // an answer came (or the request failed) before the time-out
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QString errorString;
    int httpStatus = 0;  // 0 when no HTTP answer came
    QByteArray body;
    // How often the proxy asked for credentials during the request.
    int proxyAuthRequests = 0;
    bool ok() const { return finished && error == QNetworkReply::NoError; }
    // An HTTP answer arrived whatever its status: no connection, proxy or TLS
    // error (a proxy that refuses the tunnel is a proxy error, not an answer).
    bool answered() const {
        if (!finished) return false;
        if (error == QNetworkReply::NoError) return true;
        const int code = int(error);
        return httpStatus > 0 && code >= int(QNetworkReply::ContentAccessDenied);
    }
};

// HTTPS client built with a proxy and its credentials. With an empty address or
// port 0 it connects directly. The proxy is asked for by CONNECT; the credentials
// are offered only when the configured proxy asks for them (never up front), and
// only when the user name is not empty. Certificates are always checked.
class ProxyHTTPSocket : public QObject {
    Q_OBJECT
public:
    ProxyHTTPSocket(const QString& address, qint64 port, const QString& username,
                    const QString& password, QObject* parent = nullptr);
    ~ProxyHTTPSocket() override;

    QString Password() const { return m_password; }
    QString Username() const { return m_username; }

    // Answer to the proxy's request for credentials: with a user name, fills user
    // and password and returns true; without one returns false and leaves both.
    // The realm and the headers are not looked at.
    bool ProxyAuthenticationRequired(const QString& realm,
                                     const QList<QPair<QByteArray, QByteArray>>& headers,
                                     QString& user, QString& password) const;

    // Whether requests go through a proxy, and whether its settings can be used
    // (a port outside 1..65535 with an address cannot).
    bool usesProxy() const { return m_useProxy; }
    bool proxyValid() const { return m_proxyValid; }

    // The TLS settings of the requests (peer verification always stays on). The
    // system's settings are read at the first request that needs them: loading
    // the TLS library is a noticeable wait, so a socket only made costs nothing.
    QSslConfiguration sslConfiguration() const;
    void setSslConfiguration(const QSslConfiguration& config);

    // GET of an https address; waits at most timeoutMs for the whole answer in a
    // local event loop that keeps painting but takes no user input (0 or less:
    // no limit). Only https addresses are requested; answers beyond 1 MiB are cut
    // off and reported as an error.
    Reply Get(const QUrl& url, int timeoutMs);
    // The same request without waiting: done gets the reply once it has ended
    // (at the time limit at the latest), from the event loop; a request refused
    // before it is sent (not https, an unusable proxy) is answered at once,
    // before GetAsync returns. One request at a time per socket; the socket
    // must outlive it.
    void GetAsync(const QUrl& url, int timeoutMs, std::function<void(const Reply&)> done);

private:
    void send(const QUrl& url, int timeoutMs, const std::function<void(const Reply&)>& done);
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* auth);

    QString m_address;
    qint64 m_port = 0;
    QString m_username;
    QString m_password;
    bool m_useProxy = false;
    bool m_proxyValid = true;
    std::optional<QSslConfiguration> m_ssl;
    QNetworkAccessManager* m_nam;  // a child of this object
    int m_authRequests = 0;
    int m_credentialsOffered = 0;
};

// While on, requests to any host outside 127.0.0.0/8 and "localhost" (or
// through such a proxy) are refused at once with HostNotFoundError. The test
// programs turn it on so that nothing they start reaches another machine.
void setLoopbackOnly(bool on);
bool loopbackOnly();

}  // namespace ProxyMod
