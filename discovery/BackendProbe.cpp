#include "discovery/BackendProbe.h"

#include <QComboBox>
#include <QDebug>

#include "core/AppState.h"
#include "core/Frame.h"
#include "core/InstallPaths.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "discovery/BackendGuard.h"
#include "discovery/DiscoveryText.h"

namespace ov {

QStringList networkBackendArgv() {
    return {paths().cupsBackendDir() + QLatin1Char('/') + App::ddriver};
}

QStringList bonjourProbeRows(const QString& output, QStringList* uris) {
    QStringList rows;
    if (uris) uris->clear();
    if (output.isEmpty()) return rows;
    const QString scheme = App::ddriver + QLatin1Char(':');
    for (const QString& line : text::outputLines(output)) {
        if (!text::contains(line, scheme)) continue;
        rows << text::plainText(text::field(line, QStringLiteral("\""), 3).trimmed()) +
                    QStringLiteral(" - Using Bonjour");
        if (uris) *uris << text::plainText(text::field(line, QStringLiteral(" "), 1));
    }
    return rows;
}

bool getbackendsbonjour(QComboBox* menu) {
    if (!menu) {
        ui().message(QStringLiteral("An error has occured"));
        return false;
    }
    menu->clear();
    const QStringList argv = networkBackendArgv();
    QString why;
    QString output;
    // The backend (a file name taken from the edition) must be a plain name and a
    // root-owned program before it runs as root.
    if (!App::ddriver.isEmpty() && !App::ddriver.contains(QLatin1Char('/')) &&
        safeToRunAsRoot(argv.first(), &why))
        output = privilegedRunner().run(argv).outText();
    else
        qWarning().noquote() << "network backend not run:" << why;
    QStringList uris;
    for (const QString& row : bonjourProbeRows(output, &uris)) menu->addItem(row);
    // The main window's hidden list takes each printer's device URI; it is never
    // emptied here.
    for (const QString& uri : uris) frame().addBackendDeviceRow(uri);
    if (menu->count() == 0) return false;
    menu->setCurrentIndex(0);
    return true;
}

}  // namespace ov
