/*
 * Checks the expert numbers typed on the maintenance page and stores them in a settings
 * dictionary, and switches debug mode by way of a marker file in the Debug folder. Each store
 * function checks every value it was given before it changes the dictionary, so a refused value
 * leaves the dictionary as it was. The debug checks use lstat, which looks at a symbolic link
 * itself rather than at its target. As a result, a link in place of the Debug folder counts as no
 * folder. Writing and removing files go through MainMod's shell calls.
 */
#include "maintenance/ExpertOptions.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "core/InstallPaths.h"
#include "core/SecureShell.h"
#include "core/UiHost.h"

namespace ov {

namespace {

// A symbolic link to a folder gives false, because lstat reports the link and not the folder.
bool isFolderNotLink(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True for a symbolic link too, even one whose target is missing, because only the entry itself is
// checked.
bool existsNotFollowed(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString markerPath() {
    return paths().debugDir() + QStringLiteral("/On");
}

}  // namespace

bool isExpertNumber(const QString& text, bool emptyAllowed) {
    if (text.isEmpty()) return emptyAllowed;
    // Nine digits give at most 999999999, which fits a signed 32-bit number. Leading zeros pass,
    // so "007" is accepted.
    if (text.size() > 9) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString expertNumberMessage(const QString& field) {
    return QStringLiteral("%1 must be a whole number of 0 or more (at most nine digits).")
        .arg(field);
}

bool storePause(UtilityMod::PrinterVarsDict& vars, const QString& pause, QString* error) {
    if (!isExpertNumber(pause, true)) {
        if (error) *error = expertNumberMessage(QStringLiteral("Pause Between Labels"));
        return false;
    }
    vars.setValue(QStringLiteral("slowPage"), pause);
    return true;
}

bool storeDelayAndChunk(UtilityMod::PrinterVarsDict& vars, const QString& delay,
                        const QString& chunk, QString* error) {
    if (!isExpertNumber(delay, true)) {
        if (error) *error = expertNumberMessage(QStringLiteral("Delay"));
        return false;
    }
    if (!isExpertNumber(chunk, true)) {
        if (error) *error = expertNumberMessage(QStringLiteral("Chunk Size"));
        return false;
    }
    auto store = [&](const QString& key, const QString& text) {
        // Only the exact text "0" removes the key; "00" is stored as typed.
        if (text.isEmpty() || text == QLatin1String("0"))
            vars.Remove(key);
        else
            vars.setValue(key, text);
    };
    store(QStringLiteral("slowdown"), delay);
    store(QStringLiteral("bufsize"), chunk);
    return true;
}

bool debugModeOn() {
    return isFolderNotLink(paths().debugDir()) && existsNotFollowed(markerPath());
}

bool setDebugMode(bool on) {
    const QString folder = paths().debugDir();
    // Returns true, so a missing or linked folder is reported to the caller as success.
    if (!isFolderNotLink(folder)) return true;
    if (on) {
        if (existsNotFollowed(markerPath())) return true;
        return MainMod::ShellWriteFile(markerPath(), QByteArray(), QStringLiteral("644"));
    }
    bool ok = true;
    const QStringList items = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Entries come sorted by name and are walked from the end.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QString item = folder + QLatin1Char('/') + items.at(i);
        if (!existsNotFollowed(item)) continue;
        struct stat st {};
        lstat(QFile::encodeName(item).constData(), &st);
        // lstat also reports a link to a folder as a link, so no link of any kind is removed; a
        // failed removal marks the result false, and the loop goes on to the remaining items.
        if (!S_ISLNK(st.st_mode) && !MainMod::ShellRemove(item)) ok = false;
        ui().pump(1);
    }
    return ok;
}

}  // namespace ov
