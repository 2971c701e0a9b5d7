#include "core/Proxy.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <limits>

namespace ProxyMod {

QString proxyAddress;
qint64 proxyPort = 0;
QString proxyUsername;
QString proxyPassword;

void resetSettings() {
    proxyAddress.clear();
    proxyPort = 0;
    proxyUsername.clear();
    proxyPassword.clear();
}

QByteArray EncryptDecrypt(const QByteArray& bytes) {
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(255 - static_cast<unsigned char>(bytes[i]));
    return out;
}

qint64 portFromText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto isDigit = [&](qsizetype k) {
        return k < n && t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9');
    };
    QString number;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) number += t[i++];
    bool digits = false;
    while (isDigit(i)) {
        number += t[i++];
        digits = true;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        number += t[i++];
        while (isDigit(i)) {
            number += t[i++];
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        if (k < n && (t[k] == QLatin1Char('-') || t[k] == QLatin1Char('+'))) ++k;
        if (isDigit(k)) {
            number += t.mid(i, k - i);
            i = k;
            while (isDigit(i)) number += t[i++];
        }
    }
    // Plain whole numbers are read exactly; everything else through a double.
    bool ok = false;
    const qint64 whole = number.toLongLong(&ok);
    if (ok) return whole;
    double v = std::trunc(QLocale::c().toDouble(number, &ok));
    if (!ok) {
        // The text is a well-formed number, so it only failed by being out of range:
        // too small is 0, too large goes to the end of the range.
        if (number.contains(QLatin1String("e-"), Qt::CaseInsensitive)) return 0;
        v = number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    }
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(v);
}

namespace {
constexpr qint64 kMaxBody = 1024 * 1024;  // a page longer than this is not read
}

ProxyHTTPSocket::ProxyHTTPSocket(const QString& address, qint64 port, const QString& username,
                                 const QString& password, QObject* parent)
    : QObject(parent),
      m_address(address),
      m_port(port),
      m_username(username),
      m_password(password),
      m_ssl(QSslConfiguration::defaultConfiguration()),
      m_nam(new QNetworkAccessManager(this)) {
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // An empty address or port 0 (the values at program start) means no proxy.
    m_useProxy = !address.isEmpty() && port != 0;
    m_proxyValid = !m_useProxy || (port > 0 && port <= 65535);
    if (m_useProxy && m_proxyValid) {
        // No credentials in the proxy itself: they are only given when it asks.
        m_nam->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, address, quint16(port)));
    } else {
        m_nam->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
    QObject::connect(m_nam, &QNetworkAccessManager::proxyAuthenticationRequired, this,
                     &ProxyHTTPSocket::onProxyAuthenticationRequired);
}

ProxyHTTPSocket::~ProxyHTTPSocket() = default;

void ProxyHTTPSocket::setSslConfiguration(const QSslConfiguration& config) {
    m_ssl = config;
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

bool ProxyHTTPSocket::ProxyAuthenticationRequired(
    const QString& /*realm*/, const QList<QPair<QByteArray, QByteArray>>& /*headers*/,
    QString& user, QString& password) const {
    if (m_username.isEmpty()) return false;
    user = m_username;
    password = m_password;
    return true;
}

void ProxyHTTPSocket::onProxyAuthenticationRequired(const QNetworkProxy& proxy,
                                                    QAuthenticator* auth) {
    ++m_authRequests;
    if (!auth || !m_useProxy) return;
    // The credentials belong to the configured proxy and to nobody else.
    if (proxy.hostName() != m_address || qint64(proxy.port()) != m_port) return;
    // Once the proxy has turned the credentials down, offering the same ones again
    // would only repeat the refusal: leave them out so the request ends with it.
    if (m_credentialsOffered > 0) return;
    QString user = auth->user();
    QString password = auth->password();
    if (!ProxyAuthenticationRequired(auth->realm(), {}, user, password)) return;
    auth->setUser(user);
    auth->setPassword(password);
    ++m_credentialsOffered;
}

Reply ProxyHTTPSocket::Get(const QUrl& url, int timeoutMs) {
    Reply result;
    m_authRequests = 0;
    m_credentialsOffered = 0;
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        result.finished = true;
        result.error = QNetworkReply::ProtocolUnknownError;
        result.errorString = QStringLiteral("Only https addresses are requested");
        return result;
    }
    if (!m_proxyValid) {
        result.finished = true;
        result.error = QNetworkReply::ProxyNotFoundError;
        result.errorString = QStringLiteral("The proxy port %1 is not a valid port").arg(m_port);
        return result;
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(m_ssl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);

    QPointer<QNetworkReply> reply = m_nam->get(request);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    bool tooLong = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        result.body += reply->read(kMaxBody + 1 - result.body.size());
        if (result.body.size() > kMaxBody) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        if (reply) reply->abort();
    });
    if (timeoutMs > 0) deadline.start(timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (reply) {
        if (!tooLong && reply->bytesAvailable() > 0)
            result.body += reply->read(kMaxBody + 1 - result.body.size());
        result.error = reply->error();
        result.errorString = reply->errorString();
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
    }
    result.finished = !timedOut;
    if (tooLong) {
        result.body.truncate(kMaxBody);
        result.error = QNetworkReply::UnknownContentError;
        result.errorString = QStringLiteral("The answer is too long");
    }
    result.proxyAuthRequests = m_authRequests;
    return result;
}

}  // namespace ProxyMod
