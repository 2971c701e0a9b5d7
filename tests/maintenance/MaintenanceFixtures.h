#pragma once
// The state the maintenance tests against the private cupsd start from: the
// Zevoviv edition on Linux, a Letter page for the size chooser, the source
// tree's ZPL template, and a PPD folder to write queues into.
#include <QDir>
#include <QSize>

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/Template.h"
#include "support/TestEnv.h"

namespace maintenancetest {

inline void zevovivOnLinux() {
    App::resetForTests();
    App::osver = App::kLinuxOsver;
    UtilityMod::SetDriverTypeFor(QStringLiteral("Zevoviv"));
    UtilityMod::setDefaultPageSetup(QSize(612, 792));
    _x_zpl::setTemplatePath(ov::test::sourceDir() + "/driver/resources/zpl.ppd");
    QDir().mkpath(ov::paths().ppdDir());
}

}  // namespace maintenancetest
