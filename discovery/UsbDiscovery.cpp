/*
 * Lists USB printers by running two CUPS backends as root, the driver's own and the system's usb
 * backend, and merges their output lines into AvailablePrinters keyed by serial.
 * GetAvailableUSBPrinters starts the USB discovery and runs both backends, then reads the driver's
 * listing first. A system line with the same serial therefore updates that record instead of
 * making a new one. Each line's quoted name, device-ID make and model and "@" location pass
 * through finishRecord, which fills in missing names and turns every shown field into plain text.
 */
#include "discovery/UsbDiscovery.h"

#include <QDebug>

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/BackendGuard.h"
#include "discovery/DiscoveryText.h"

namespace ov {

using text::contains;
using text::field;
using text::removeAll;

namespace {

const QString kDq = QStringLiteral("\"");

// The text after the first key (up to the first ";") when the line holds key,
// else after the first alternative key.
bool deviceIdValue(const QString& line, const char* key, const char* longKey, QString* out) {
    // The short key is tried first, so a line holding both forms takes the short one. The value
    // stops at the next ";": "MFG:Maker;MDL:X1;" gives "Maker".
    const QString k = QString::fromLatin1(key), lk = QString::fromLatin1(longKey);
    if (contains(line, k)) {
        *out = field(field(line, k, 1), QStringLiteral(";"), 0);
        return true;
    }
    if (contains(line, lk)) {
        *out = field(field(line, lk, 1), QStringLiteral(";"), 0);
        return true;
    }
    return false;
}

QString cleanMake(const QString& raw) {
    QString m = raw;
    m.remove(QLatin1Char('.'));
    m.remove(QLatin1Char('"'));
    m.remove(QLatin1Char('\''));
    return m.trimmed();
}

QString cleanModel(QString m, bool ownLine) {
    // Only on the driver's own lines does a model naming "44-z" lose "-200dpi" or "-300dpi",
    // before the general stripping.
    if (ownLine && contains(m, QStringLiteral("44-z"))) m = removeAll(m, {"-200dpi", "-300dpi"});
    // Spaces are removed too, so "ZTC AB 12 (EPL)" becomes "AB12".
    m = removeAll(m, {".", "(", ")", "EPL", "ZPL", "\"", "'", "ZTC", "Thermal", " "});
    return m.trimmed();
}

// The device URI of a listing line, or empty when the line is to be dropped.
QString lineUri(const QString& line) {
    // The URI is the line's second space-separated field. A URI starting with "DEBUG:", or one
    // that is "Unknown", drops the line.
    const QString uri = field(line, QStringLiteral(" "), 1);
    if (uri.left(6).compare(QLatin1String("DEBUG:"), Qt::CaseInsensitive) == 0) return QString();
    if (uri.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0) return QString();
    return uri.isEmpty() ? QString() : uri;
}

// Steps shared by both listings once Name is set: make, model, the fallback name,
// location and the model from the name; then the record is stored.
void finishRecord(UtilityMod::AvailablePrinter& p, const QString& line, bool ownLine) {
    QString mfg, mdl;
    const bool hasMfg = deviceIdValue(line, "MFG:", "MANUFACTURER:", &mfg);
    const bool hasMdl = deviceIdValue(line, "MDL:", "MODEL:", &mdl);
    if (hasMfg) {
        mfg = cleanMake(mfg);
        p.Make = mfg;
    } else {
        mfg.clear();
    }
    if (hasMdl) {
        mdl = cleanModel(mdl, ownLine);
        p.Model = mdl;
    } else {
        mdl.clear();
    }
    // A name that is "Unknown" or blank is replaced by make and model, e.g. "Maker AB12". With
    // neither of them it ends up empty.
    if (p.Name.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0 ||
        p.Name.trimmed().isEmpty())
        p.Name = (mfg + QLatin1Char(' ') + mdl).trimmed();
    // Location is taken before Name is cut, since both read the full name: "Desk@Room 2" gives
    // Name "Desk" and Location "Room 2".
    p.Location = field(p.Name, QStringLiteral("@"), 1);
    p.Name = field(p.Name, QStringLiteral("@"), 0);
    // A missing model falls back to the name with its spaces removed.
    if (p.Model.isEmpty()) p.Model = QString(p.Name).remove(QLatin1Char(' '));
    // What a device reports is shown as plain text only.
    p.Name = text::plainText(p.Name);
    p.Location = text::plainText(p.Location);
    p.Make = text::plainText(p.Make);
    p.Model = text::plainText(p.Model);
}

// Runs a backend as root once it passed the ownership check; its standard output.
QString runBackend(const QStringList& argv, int timeoutMs) {
    QString why;
    // A backend that fails the ownership check is not run. Its listing counts as empty, and only a
    // warning is logged.
    if (!safeToRunAsRoot(argv.first(), &why)) {
        qWarning().noquote() << "USB listing skipped:" << why;
        return QString();
    }
    RunOptions opt;
    // Zero keeps the runner's default timeout; only the system backend passes a timeout of its
    // own.
    if (timeoutMs > 0) opt.timeoutMs = timeoutMs;
    const CommandResult r = privilegedRunner().run(argv, opt);
    // Only the standard output is used; the exit status is not looked at.
    return r.outText();
}

}  // namespace

QStringList ownUsbBackendArgv() {
    const QString name = App::osver < 1015 ? QStringLiteral("vusbo") : QStringLiteral("vusb");
    return {paths().cupsBackendDir() + QLatin1Char('/') + name};
}

QStringList systemUsbBackendArgv() {
    return {paths().cupsBackendDir() + QStringLiteral("/usb")};
}

QString usbSerialFromUri(const QString& uri) {
    const QString loc = field(uri, QStringLiteral("location="), 1);
    if (!loc.isEmpty()) return loc;
    return field(uri, QStringLiteral("serial="), 1);
}

void readOwnUsbListing(const QString& output) {
    if (output.isEmpty()) return;
    for (const QString& line : text::outputLines(output)) {
        // Only lines mentioning "vusb" are read, which also covers "vusbo". Each line gets a fresh
        // record keyed by its serial.
        if (!contains(line, QStringLiteral("vusb"))) continue;
        const QString uri = lineUri(line);
        if (uri.isEmpty()) continue;
        auto rec = newAvailablePrinter();
        UtilityMod::AvailablePrinter& p = *rec;
        p.OstrevaneBackend = uri;
        p.Serial = usbSerialFromUri(uri);
        p.Name = UtilityMod::ReplaceOstrevaneNames(field(line, kDq, 1));
        // The checks run in order, so a name holding both "zpl" and "epl" ends as epl.
        if (contains(p.Name, QStringLiteral("zpl"))) p.language = QStringLiteral("zpl");
        if (contains(p.Name, QStringLiteral("44-z"))) p.language = QStringLiteral("zpl");
        if (contains(p.Name, QStringLiteral("epl"))) p.language = QStringLiteral("epl");
        p.Name = removeAll(p.Name, {"ZPL", "EPL", "203dpi", "300dpi", "(", ")"}).trimmed();
        p.Name.remove(QLatin1Char('\''));
        finishRecord(p, line, true);
        // A later line with the same serial replaces the earlier record but keeps its place in the
        // order.
        UtilityMod::AvailablePrinters.setValue(p.Serial, rec);
    }
}

void readSystemUsbListing(const QString& output) {
    if (output.isEmpty()) return;
    for (const QString& line : text::outputLines(output)) {
        if (!contains(line, QStringLiteral("usb:"))) continue;
        const QString uri = lineUri(line);
        if (uri.isEmpty()) continue;
        const QString serial = usbSerialFromUri(uri);
        // A record from the driver's listing with this serial is reused. It gains the system URI,
        // and this line overwrites its name, location and plain-text fields.
        UtilityMod::AvailablePrinterRef rec = UtilityMod::AvailablePrinters.Value(serial);
        if (!rec) {
            rec = newAvailablePrinter();
            rec->Serial = serial;
        }
        UtilityMod::AvailablePrinter& p = *rec;
        p.AppleBackend = uri;
        QString name = field(line, kDq, 1);
        name.remove(QLatin1Char('\''));
        name = UtilityMod::ReplaceOstrevaneNames(name);
        p.Name = removeAll(name, {"ZPL", "EPL", "203dpi", "300dpi", "(", ")"}).trimmed();
        finishRecord(p, line, false);
        UtilityMod::AvailablePrinters.setValue(serial, rec);
    }
}

}  // namespace ov

namespace UtilityMod {

bool GetAvailableUSBPrinters() {
    ov::startDiscovery(ov::DiscoveryKind::Usb);
    // Both listings run before any line is read.
    const QString own = ov::runBackend(ov::ownUsbBackendArgv(), 0);
    const QString sys = ov::runBackend(ov::systemUsbBackendArgv(), ov::kSystemUsbTimeoutMs);
    // The driver's listing is read first, so system lines with a matching serial extend its
    // records.
    ov::readOwnUsbListing(own);
    ov::readSystemUsbListing(sys);
    // True when the dictionary holds any entry after both listings.
    return AvailablePrinters.Count() > 0;
}

}  // namespace UtilityMod
