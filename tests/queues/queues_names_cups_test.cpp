// One queue, one PPD, one name, against the private cupsd: the queue the installer
// creates is the one the maintenance page lists and deletes, whatever rule named
// it and whatever letter case the name was typed in; names reach every client
// intact.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include "catalogue/LabelSize.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "queues/DeletePrinter.h"
#include "queues/Installer.h"
#include "support/TestEnv.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

namespace {

// Runs lpstat through CupsServer::tool, so it asks the suite's own scheduler rather than the
// system one, and hands back only the output text.
QString lpstat(const QStringList& args) {
    return CupsServer::tool(QStringList{"lpstat"} + args).outText();
}

// The trailing space in the match keeps a queue whose name merely starts with q from counting: for
// q "ovcaseship", a line "printer ovcaseship2 ..." would not match.
bool queueExists(const QString& q) {
    return lpstat({"-p", q}).contains("printer " + q + " ");
}

class CupsQueueNames : public ::testing::Test {
protected:
    // Each test starts from reset application state. The driver type is set, and the PPD folder
    // exists for MakePPD to write into. The main window points at the fixture's widget, and
    // install status steps are discarded.
    void SetUp() override {
        OV_REQUIRE_CUPS();
        App::resetForTests();
        App::osver = 1100;
        UtilityMod::SetDriverTypeFor(QStringLiteral("Zevoviv"));
        QDir().mkpath(ov::paths().ppdDir());
        UtilityMod::MainWindow = &main;
        ov::setInstallStatusHandler([](int) {});
    }
    // Clears the globals that SetUp and install fill. No later test then inherits a main window
    // pointing at this fixture's destroyed widget, a status handler, label sizes or a stale
    // listing.
    void TearDown() override {
        UtilityMod::MainWindow = nullptr;
        ov::setInstallStatusHandler({});
        UtilityMod::sizes.clear();
        UtilityMod::InstalledPrinters.clear();
    }
    // Writes the queue's PPD as the wizard does and installs it; returns the PPD's
    // file name.
    QString install(const QString& name, const QString& serial,
                    const std::function<void()>& more = {}) {
        // Defaults are reset before each install, so values left by an earlier install or by a
        // previous call's callback do not carry over. Each call's distinct serial gives a distinct
        // backend URI.
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("Name", name);
        printerVars.setValue("Backend", "vusb://ZX420?serial=" + serial);
        printerVars.setValue("Address", "ZX420");
        printerVars.setValue("Make", "Zevoviv");
        printerVars.setValue("Model", "ZX420");
        UtilityMod::sizes = {UtilityMod::makeLabelSize("Label 4 x 6", 4, 6, 0, false)};
        UtilityMod::defaultSizeIndex = 0;
        // Runs after every default is set, so the callback can override any of them, as the UPS
        // flag, the model and the sizes do below.
        if (more) more();
        QString why;
        // EXPECT rather than ASSERT lets the install go on and show its own failure; why holds
        // MakePPD's reason.
        EXPECT_TRUE(UtilityMod::MakePPD(&why)) << why.toStdString();
        // Only the file name is kept, so tests compare against bare names such as
        // UPSThermalPrinter.PPD whatever folder the PPD went to.
        const QString file = QFileInfo(printerVars.textOr("PPDLoc")).fileName();
        UtilityMod::Installprinter(UtilityMod::installKindFor(printerVars.textOr("Connection")),
                                   false);
        return file;
    }
    // The maintenance page's deletion of a listed queue, answered "yes".
    void deleteListed(const QString& shownName) {
        // The listing is refreshed first. The deletion is driven with the listed InternalName, not
        // the shown name; the UPS test shows the two can differ.
        UtilityMod::GetInstalledPrinters();
        ASSERT_TRUE(UtilityMod::InstalledPrinters.HasKey(shownName)) << shownName.toStdString();
        const QString gport = UtilityMod::InstalledPrinters.Value(shownName).InternalName;
        // Old messages are cleared so the caller's check sees only this deletion's, and the single
        // true answers its confirmation question.
        ui.ui.messages.clear();
        ui.ui.answers = {true};
        UtilityMod::DeletePrinter(gport, false);
    }
    // The listed queues that have a PPD here (the suite's scheduler also holds
    // other tests' queues on the driver's backends, listed without one).
    static QStringList listedWithPpd() {
        // Keeps only entries with a PPD, since the shared scheduler's other queues on the same
        // backends are listed with ppdMissing set.
        QStringList names;
        for (int i = 0; i < UtilityMod::InstalledPrinters.Count(); ++i)
            if (!UtilityMod::InstalledPrinters.ValueAt(i).ppdMissing)
                names << UtilityMod::InstalledPrinters.Key(i);
        return names;
    }
    QStringList ppds() const {
        // Hidden files are included so leading-dot marks such as .ovorphanKept.PPD.ovdeleting show
        // up beside the PPDs.
        return QDir(ov::paths().ppdDir()).entryList(QDir::Files | QDir::Hidden);
    }
    QWidget main;
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
};

TEST_F(CupsQueueNames, UpsQueueIsDeletedFromMaintenance) {
    // With the UPS flag the PPD and the queue are both named UPSThermalPrinter whatever was typed,
    // while the listing still shows the typed name.
    const QString file = install("ovups Shipping", "U1", [] { printerVars.setValue("UPS", true); });
    EXPECT_EQ(file, "UPSThermalPrinter.PPD");
    ASSERT_TRUE(queueExists("UPSThermalPrinter"));
    UtilityMod::GetInstalledPrinters();
    ASSERT_EQ(listedWithPpd().size(), 1);
    // Listed under the name typed (the PPD was written before the install renamed it).
    EXPECT_EQ(UtilityMod::InstalledPrinters.Value("ovups Shipping").InternalName,
              "UPSThermalPrinter");
    deleteListed("ovups Shipping");
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_FALSE(queueExists("UPSThermalPrinter"));
    // The PPD went with the queue, leaving the folder empty.
    EXPECT_TRUE(ppds().isEmpty());
}

TEST_F(CupsQueueNames, NamesDifferingOnlyInCaseAreOneQueueAndOnePpd) {
    // The second name differs only in case, so it replaces the first. The result is one PPD, named
    // from the later spelling with its space dropped, and one queue.
    install("ovCase Ship", "C1");
    install("ovcase ship", "C2");
    EXPECT_EQ(ppds(), QStringList({"ovcaseship.PPD"}));
    const QString all = lpstat({"-v"});
    // Counted without regard to case, so a leftover ovCaseShip queue would show as a second device
    // line.
    EXPECT_EQ(all.count("device for ovcase", Qt::CaseInsensitive), 1) << all.toStdString();
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listedWithPpd(), QStringList({"ovcase ship"}));
    deleteListed("ovcase ship");
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_FALSE(queueExists("ovcaseship"));
    EXPECT_FALSE(queueExists("ovCaseShip"));
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listedWithPpd().size(), 0);
    EXPECT_TRUE(ppds().isEmpty());
}

TEST_F(CupsQueueNames, OrphanPpdIsDeleted) {
    // A PPD whose queue CUPS no longer knows (removed by hand, say).
    install("ovorphan Gone", "O1");
    ASSERT_TRUE(CupsServer::tool({"lpadmin", "-x", "ovorphanGone"}).ok());
    deleteListed("ovorphan Gone");
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_TRUE(ppds().isEmpty());
    UtilityMod::GetInstalledPrinters();
    EXPECT_EQ(listedWithPpd().size(), 0);

    // A queue CUPS still has but cannot delete keeps its PPD, and the mark of its
    // deletion: it was taken out of service.
    install("ovorphan Kept", "O2");
    // Every command goes to the real runCommand except lpadmin, which becomes a shell exiting 1.
    // The scheduler therefore keeps the queue while the removal is seen as failed.
    ov::test::ScopedFakeRunner refuse;
    refuse.runner.handler = [](const QStringList& argv) {
        ov::CommandResult r = ov::runCommand(
            argv.first().endsWith("lpadmin") ? QStringList{"/bin/sh", "-c", "exit 1"} : argv);
        return r;
    };
    deleteListed("ovorphan Kept");
    EXPECT_EQ(ui.ui.messages, QStringList({"Unable to delete printer"}));
    // In the sorted listing the hidden deletion mark comes before the kept PPD.
    EXPECT_EQ(ppds(), QStringList({".ovorphanKept.PPD.ovdeleting", "ovorphanKept.PPD"}));
    // Removes the queue the refused deletion left, so later tests on the shared scheduler do not
    // find it.
    CupsServer::tool({"lpadmin", "-x", "ovorphanKept"});
}

TEST_F(CupsQueueNames, LineSeparatorsNeverHideAQueue) {
    // The typed name carries U+2028 and U+0085, two line separators.
    const QString typed = QStringLiteral("ovsep a") + QChar(0x2028) + QStringLiteral("b") +
                          QChar(0x85) + QStringLiteral("c");
    // Queue and PPD names drop the space and both separators, so "ovsep a", "b", "c" become
    // ovsepabc. The listing is still keyed by the typed string itself.
    EXPECT_EQ(install(typed, "S1"), "ovsepabc.PPD");
    EXPECT_TRUE(queueExists("ovsepabc"));
    UtilityMod::GetInstalledPrinters();
    ASSERT_EQ(listedWithPpd().size(), 1);
    EXPECT_EQ(UtilityMod::InstalledPrinters.Value(typed).InternalName, "ovsepabc");
    CupsServer::tool({"lpadmin", "-x", "ovsepabc"});
}

TEST_F(CupsQueueNames, NonAsciiNamesReachClientsIntact) {
    // The É and × in the model and in the size name must survive into the PPD, lpoptions and IPP
    // replies.
    const QString model = QStringLiteral("\u00c9tiqueteuse 50\u00d730");
    install("ovutf Labels", "E1", [&] {
        printerVars.setValue("Model", model);
        UtilityMod::sizes = {UtilityMod::makeLabelSize(QStringLiteral("\u00c9tiquette 50\u00d730"),
                                                       50, 30, 0, true)};
    });
    ASSERT_TRUE(queueExists("ovutfLabels"));
    // The make-and-model attribute carries the model after a fixed "Ostrevane Zevoviv " prefix.
    const QString makeAndModel = "Ostrevane Zevoviv " + model;
    // lpoptions (the destination's IPP attributes) and a raw IPP request.
    EXPECT_TRUE(CupsServer::tool({"lpoptions", "-p", "ovutfLabels"})
                    .outText()
                    .contains("printer-make-and-model='" + makeAndModel + "'"));
    // w142h85 is 50 x 30 mm in points: 50 / 25.4 × 72 ≈ 141.7, rounded to 142, and 30 / 25.4 × 72
    // ≈ 85.0, giving 85.
    EXPECT_TRUE(CupsServer::tool({"lpoptions", "-p", "ovutfLabels", "-l"})
                    .outText()
                    .contains("PageSize/Label Size: *w142h85"));
    QTemporaryDir dir;
    const QString test = dir.path() + "/attributes.test";
    // An ipptool script with one Get-Printer-Attributes request asking only for
    // printer-make-and-model; $uri is taken from the URI given on the command line. DISPLAY prints
    // the attribute so its text can be searched below.
    ov::test::writeFile(test,
                        "{\n OPERATION Get-Printer-Attributes\n GROUP operation-attributes-tag\n"
                        " ATTR charset attributes-charset utf-8\n"
                        " ATTR naturalLanguage attributes-natural-language en\n"
                        " ATTR uri printer-uri $uri\n"
                        " ATTR keyword requested-attributes printer-make-and-model\n"
                        " STATUS successful-ok\n DISPLAY printer-make-and-model\n}\n");
    const ov::CommandResult ipp = CupsServer::tool(
        {"ipptool", "-t", "ipp://" + CupsServer::address() + "/printers/ovutfLabels", test});
    EXPECT_TRUE(
        ipp.outText().contains("printer-make-and-model (textWithoutLanguage) = " + makeAndModel))
        << ipp.outText().toStdString();
    CupsServer::tool({"lpadmin", "-x", "ovutfLabels"});
}

}  // namespace
