#pragma once
// The wizard on a bare window surface for its behaviour tests: its menus
// opened, a recording frame and UI, a fake administrator runner, an installed
// tree of its own, a catalogue file of the test's making, printer searches that
// hand back the test's printers, and an answerer for the modal windows.
// WizardPages: a wizard on a bare form for the later pages' tests, with the
// installer's steps going straight to it, the extraction editor and the
// media-type window replaced by recorders, a short wait for the test label,
// and screenshots of the pages.
#include <QApplication>
#include <QDir>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "catalogue/Catalogue.h"
#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/WindowState.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "support/FormTable.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "wizard/SetupWizard.h"

namespace wiztest {

// Answers the modal windows that open while it lives, one action each, in
// order; a window with no action left is closed. Records their class names.
class ModalScript : public QObject {
public:
    using Action = std::function<void(QWidget*)>;
    QList<Action> actions;
    QStringList seen;

    ModalScript() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == m_last) return;
            m_last = w;
            seen << QString::fromLatin1(w->metaObject()->className());
            if (!actions.isEmpty())
                actions.takeFirst()(w);
            else
                w->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// The columns of a full catalogue row: the catalogue reader's and every one the
// model page copies.
inline QStringList modelColumns() {
    return ov::test::catalogueColumns() +
           QStringList{"prinGroup",  "type",         "defResolution", "headwidth",    "defSpeed",
                       "minSpeed",   "maxSpeed",     "defTemp",       "minTemp",      "maxTemp",
                       "defGap",     "minGap",       "maxGap",        "defBarOff",    "minBarOff",
                       "maxBarOff",  "defBlackMark", "minBlackMark",  "maxBlackMark", "defReverse",
                       "printerRot", "backend",      "prinSpec",      "rfid",         "slowdown",
                       "bufsize",    "startstop"};
}

// One row of the make "Zevoviv" for columns (a full row by default), with the
// given columns' values replaced.
inline QVariantList modelRow(const QString& model, const QMap<QString, QString>& values = {},
                             const QStringList& columns = modelColumns()) {
    const QMap<QString, QString> base = {
        {"make", "Zevoviv"},      {"model", model},
        {"defLanguage", "ZPL"},   {"notes", ""},
        {"selectnotes", ""},      {"trylang", ""},
        {"resolution", "203"},    {"cupsModel", "4"},
        {"prinGroup", ""},        {"type", "DT"},
        {"defResolution", "203"}, {"headwidth", "4"},
        {"defSpeed", "4"},        {"minSpeed", "2"},
        {"maxSpeed", "6"},        {"defTemp", "15"},
        {"minTemp", "0"},         {"maxTemp", "30"},
        {"defGap", "3"},          {"minGap", "0"},
        {"maxGap", "10"},         {"defBarOff", "0"},
        {"minBarOff", "-120"},    {"maxBarOff", "120"},
        {"defBlackMark", "-1"},   {"minBlackMark", "0"},
        {"maxBlackMark", "0"},    {"defReverse", "0"},
        {"printerRot", "-1"},     {"backend", ""},
        {"prinSpec", ""},         {"rfid", ""},
        {"slowdown", ""},         {"bufsize", ""},
        {"startstop", ""},
    };
    QVariantList row;
    for (const QString& c : columns) row << (values.contains(c) ? values[c] : base[c]);
    return row;
}

// A printer record as a discovery makes it (a USB printer of the driver's own
// backend).
inline UtilityMod::AvailablePrinterRef printer(const QString& name) {
    auto p = ov::newAvailablePrinter();
    p->Name = name;
    p->OstrevaneBackend = QStringLiteral("vusb://Zevoviv/") + QString(name).remove(' ');
    return p;
}

class Wizard : public formtest::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        App::resetForTests();
        App::driverType = QStringLiteral("Zevoviv");
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::InstalledPrinters.clear();
        UtilityMod::sizes.clear();
        UtilityMod::defaultSizes.clear();
        UtilityMod::model.reset();
        root = std::make_unique<ov::test::TempRoot>();
        ov::setPrivilegedRunner(&runner);
        useCatalogue({modelRow("ZX420")});
        form->resize(736, 454);
        wizard = new SetupWizard(form.get(), tabPage(0), form.get());
        wizard->discovery.usb = [this] { return found(ov::DiscoveryKind::Usb); };
        wizard->discovery.bonjour = [this] { return found(ov::DiscoveryKind::Bonjour); };
        wizard->discovery.satelite = [this] {
            ++sateliteRequests;
            ov::startDiscovery(ov::DiscoveryKind::Satelite);
        };
        wizard->openControls();
    }
    void TearDown() override {
        ov::setPrivilegedRunner(nullptr);
        if (!oldResources.isNull()) ov::paths().setResourcesDir(oldResources);
        UtilityMod::InstalledPrinters.clear();
        UtilityMod::AvailablePrinters.clear();
        UtilityMod::model.reset();
        UtilityMod::printerModels.clear();
        root.reset();
        FormTest::TearDown();
        App::resetForTests();
    }

    // A catalogue of rows (columns of columns, the fixture's by default) in a
    // resources folder that holds the program's own pictures beside it.
    void useCatalogue(const QList<QVariantList>& rows,
                      const QStringList& columns = modelColumns()) {
        if (oldResources.isNull()) {
            oldResources = ov::paths().resourcesDir();
            const QDir real(oldResources);
            for (const QString& f : real.entryList(QDir::Files))
                if (f != QLatin1String("printersDB"))
                    QFile::link(real.filePath(f), resources.filePath(f));
            ov::paths().setResourcesDir(resources.path());
        }
        QFile::remove(resources.filePath("printersDB"));
        ASSERT_EQ(ov::test::makeCatalogue(resources.filePath("printersDB"), columns, rows),
                  QString());
    }

    // The printers the next USB or Bonjour search finds (none: it finds nothing).
    bool found(ov::DiscoveryKind kind) {
        ++searches;
        duringSearch = !wizard->collected->isHidden() && wizard->printerPop->isHidden() &&
                       wizard->nextBtn4->isHidden();
        ov::startDiscovery(kind);
        if (searchThrows) throw std::runtime_error("search failed");
        for (const auto& p : nextPrinters) UtilityMod::AvailablePrinters.setValue(p->Name, p);
        return UtilityMod::AvailablePrinters.Count() > 0;
    }

    int page() const { return wizard->PagePanel3->currentIndex(); }
    QString var(const QString& key) const {
        return UtilityMod::printerVars.textOr(key, QStringLiteral("<none>"));
    }
    void show(int page, int sub = 0) {
        wizard->PagePanel4->setCurrentIndex(sub);
        wizard->PagePanel3->setCurrentIndex(page);
    }

    std::unique_ptr<ov::test::TempRoot> root;
    ov::FakeRunner runner;
    QTemporaryDir resources;
    QString oldResources;
    SetupWizard* wizard = nullptr;
    QList<UtilityMod::AvailablePrinterRef> nextPrinters;
    bool searchThrows = false;
    bool duringSearch = false;
    int searches = 0;
    int sateliteRequests = 0;
};

}  // namespace wiztest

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
        realEditor = wizard->showExtractionEditor;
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
    std::function<void()> realEditor;  // the wizard's own way to the extraction editor
    int editorShown = 0;
    QStringList mediaShown;
    QList<int> steps;
};
