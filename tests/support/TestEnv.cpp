/*
 * Loads the private cupsd's key=value file once into a process-wide table, and from it derives the
 * server's folders, address, tool runs and captured-job lookups. Every CupsServer method reaches
 * the table through available(), so the file is read on first use and the cache serves later
 * calls. Alongside are a temporary installed tree that swaps the install root and home, the check
 * that a root-run program is on the program list, and whole-file read and write helpers.
 */
#include "support/TestEnv.h"

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>

#include "core/CupsTools.h"
#include "core/InstallPaths.h"
#include "core/ProgramList.h"

namespace ov::test {

namespace {
// Empty until available() fills it; nothing here ever clears it, so the file is read at most once
// per process.
QHash<QString, QString>& cupsEnv() {
    static QHash<QString, QString> env;
    return env;
}
}  // namespace

bool CupsServer::available() {
    if (!cupsEnv().isEmpty()) return true;
    const QString file = qEnvironmentVariable("OV_CUPS_ENV");
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    // Each line is split at its first '=': "A=b=c" stores key A with value "b=c". Lines with no
    // '=', or with '=' as the first character, are skipped.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            cupsEnv().insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return cupsEnv().contains(QStringLiteral("CUPS_SERVER"));
}

void CupsServer::applyToProcess() {
    if (!available()) return;
    for (const char* k : {"CUPS_SERVER", "CUPS_SERVERROOT", "CUPS_STATEDIR", "HOME"})
        qputenv(k, cupsEnv().value(QString::fromLatin1(k)).toUtf8());
    // The C locale keeps the tools' messages untranslated, so tests can match texts such as
    // "enabled since".
    qputenv("LC_ALL", "C");
}

QString CupsServer::dir() {
    return available() ? cupsEnv().value(QStringLiteral("OV_CUPS_DIR")) : QString();
}
QString CupsServer::serverRoot() {
    return dir() + QStringLiteral("/etc");
}
QString CupsServer::fixturesDir() {
    return serverRoot() + QStringLiteral("/ostrevane-fixtures");
}
QString CupsServer::captureDir() {
    return fixturesDir() + QStringLiteral("/capture");
}
QString CupsServer::backendDir() {
    return dir() + QStringLiteral("/lib/cups/backend");
}
QString CupsServer::address() {
    return available() ? cupsEnv().value(QStringLiteral("CUPS_SERVER")) : QString();
}

CommandResult CupsServer::tool(const QStringList& argv, const QByteArray& input) {
    applyToProcess();
    RunOptions o;
    o.input = input;
    o.timeoutMs = 60000;
    o.keepUiResponsive = false;
    QStringList full = argv;
    // Only the program name goes through cupstool::pathOf; the arguments are kept, and an empty
    // argv is passed on unchanged.
    if (!full.isEmpty()) full.first() = cupstool::pathOf(full.first());
    return runCommand(full, o);
}

QList<QByteArray> CupsServer::captures(const QString& scheme, const QString& queue, int atLeast,
                                       int timeoutMs) {
    QElapsedTimer t;
    t.start();
    const QString prefix = scheme + QLatin1Char('-') + queue + QLatin1Char('-');
    QStringList hits;
    // Polls every 25 ms. The do-while lists the folder at least once even with a timeout of 0.
    // When time runs out it returns whatever it found, which may be fewer than atLeast.
    do {
        hits = QDir(captureDir()).entryList({prefix + QStringLiteral("*.bin")}, QDir::Files);
        if (hits.size() >= atLeast) break;
        QThread::msleep(25);
    } while (t.elapsed() < timeoutMs);
    // Sorts by the number between the prefix and ".bin". With prefix "x-q-", "x-q-9.bin" comes
    // before "x-q-10.bin", where name order would put 10 first.
    std::sort(hits.begin(), hits.end(), [&](const QString& a, const QString& b) {
        return a.mid(prefix.size()).chopped(4).toInt() < b.mid(prefix.size()).chopped(4).toInt();
    });
    QList<QByteArray> out;
    for (const QString& h : hits) out << readFile(captureDir() + QLatin1Char('/') + h);
    return out;
}

QByteArray CupsServer::waitForCapture(const QString& prefix, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QStringList hits =
            QDir(captureDir())
                .entryList({prefix + QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
        // Returns the first match in name order as soon as one exists; an empty result means
        // nothing appeared within timeoutMs.
        if (!hits.isEmpty()) return readFile(captureDir() + QLatin1Char('/') + hits.first());
        QThread::msleep(20);
    }
    return QByteArray();
}

bool CupsServer::useStandInBackends(const QString& fixtureDir) {
    const QString backends = paths().cupsBackendDir();
    // Only the parent folder is made, because the backend folder itself becomes a link to
    // backendDir().
    if (!QDir().mkpath(QFileInfo(backends).absolutePath())) return false;
    if (!QFile::link(backendDir(), backends)) return false;
    qputenv("OSTREVANE_FIXTURES", QFile::encodeName(fixtureDir));
    return true;
}

void CupsServer::stopUsingStandInBackends() {
    qunsetenv("OSTREVANE_FIXTURES");
}

bool CupsServer::writeDevices(const QString& fixtureDir, const QString& scheme,
                              const QByteArray& lines) {
    return writeFile(fixtureDir + QLatin1Char('/') + scheme + QStringLiteral(".devices"), lines);
}

bool CupsServer::installBackend(const QString& source, const QString& name) {
    const QString dest = backendDir() + QLatin1Char('/') + name;
    // A cupsd run by root only runs root's backends; one run by a user, the user's.
    QStringList argv{QStringLiteral("install"), QStringLiteral("-m"), QStringLiteral("0755")};
    if (geteuid() == 0)
        argv << QStringLiteral("-o") << QStringLiteral("root") << QStringLiteral("-g")
             << QStringLiteral("root");
    return runCommand(argv << source << dest).ok();
}

TempRoot::TempRoot() {
    QDir().mkpath(root());
    QDir().mkpath(home());
    paths().setRoot(root());
    paths().setHome(home());
}

TempRoot::~TempRoot() {
    // Resets the root to "/" and the home to empty, not to whatever was set before construction.
    paths().setRoot(QStringLiteral("/"));
    paths().setHome(QString());
}

bool runsAsRootOnAUsersDesktop(const QString& program) {
    QString p = program;
    const QString root = QDir::cleanPath(paths().root());
    // For root "/tmp/x/root" and program "/tmp/x/root/usr/lib/b", the list is asked about
    // "/usr/lib/b". A path outside the root is checked as given.
    if (root != QLatin1String("/") && p.startsWith(root + QLatin1Char('/'))) p = p.mid(root.size());
    return programs::runsAsRoot(p.toStdString());
}

QString sourceDir() {
    return QStringLiteral(OV_SOURCE_DIR);
}
QString buildDir() {
    return QStringLiteral(OV_BUILD_DIR);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

}  // namespace ov::test
