#pragma once
// A wizard on a bare form for the page tests: fresh settings and size lists,
// the installer's steps going straight to the wizard, the extraction editor
// and the media-type window replaced by recorders, a short wait for the test
// label, and screenshots of the pages.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStackedWidget>

#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "core/AppState.h"
#include "core/WindowState.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "support/FormTable.h"
#include "wizard/SetupWizard.h"

class WizardPages : public formtest::FormTest {
protected:
    // The edition's make, set before the wizard opens its menus.
    virtual QString make() const { return QStringLiteral("Zevoviv"); }

    void SetUp() override {
        FormTest::SetUp();
        App::resetForTests();
        App::driverType = make();
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::sizes.clear();
        UtilityMod::defaultSizes.clear();
        UtilityMod::defaultSizeIndex = -1;
        UtilityMod::model.reset();
        UtilityMod::MainWindow = form.get();
        wizard = new SetupWizard(form.get(), tabPage(0), form.get());
        wizard->openControls();
        wizard->printWaitMs = 30;
        wizard->showExtractionEditor = [this] { ++editorShown; };
        wizard->showMediaType = [this](int row, const QString& queue) {
            mediaShown << QStringLiteral("%1 '%2'").arg(row).arg(queue);
        };
        ov::setInstallStatusHandler([this](int step) {
            steps << step;
            wizard->InstallStatus(step);
        });
    }
    void TearDown() override {
        ov::setInstallStatusHandler({});
        UtilityMod::MainWindow = nullptr;
        UtilityMod::model.reset();
        UtilityMod::sizes.clear();
        UtilityMod::defaultSizes.clear();
        UtilityMod::defaultSizeIndex = -1;
        FormTest::TearDown();
        App::resetForTests();
    }

    int page() const { return wizard->PagePanel3->currentIndex(); }
    void show(int p) {
        wizard->PagePanel3->setCurrentIndex(p);
        form->show();
    }
    // The form as it shows a page, into the build tree's screenshots folder.
    void screenshot(int p, const QString& name) {
        show(p);
        QApplication::processEvents();
        const QString dir = ov::test::buildDir() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        const QPixmap shot = form->grab(QRect(0, 80, 736, 380));
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/wizard_") + name + QStringLiteral(".png")));
    }

    SetupWizard* wizard = nullptr;
    int editorShown = 0;
    QStringList mediaShown;
    QList<int> steps;
};
