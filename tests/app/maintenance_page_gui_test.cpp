// The maintenance page's actions on the main window: which buttons a chosen
// queue enables and what its settings put into the expert fields, the internal
// name, calibrate and reset, export and import of settings, delete, uninstall
// with its end screen, the adjustments and the expert strip's saves. The CUPS
// tools and the administrator runner are stood in for here; the private-cupsd
// tests of the maintenance folder run the real ones.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

#include "../controls/ExtractionFixtures.h"
#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "controls/FormControls.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "controls/SelectControl.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/WindowState.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/LabelSizeEditor.h"
#include "discovery/InstalledPrinters.h"
#include "extraction/ExtracWindow.h"
#include "maintenance/ExportFile.h"
#include "maintenance/MaintenancePage.h"
#include "maintenance/QueueRoads.h"
#include "maintenance/QueueViewer.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "queues/TestLabel.h"
#include "settings/AdvancedSettings.h"
#include "settings/PrinterRawSend.h"
#include "support/FullDisk.h"
#include "wizard/PrinterSelWindow.h"

namespace {

// A PPD of this program for a queue shown as name, with its settings lines and
// one 4 x 6 inch size; named after its queue (by default the queue name of name).
bool writePpd(const QString& name, const QString& settings, const QString& queue = QString()) {
    const QString q = queue.isEmpty() ? UtilityMod::cupsQueueName(name) : queue;
    const QString dir = ov::paths().ppdDir();
    QDir().mkpath(dir);
    const QString text = QStringLiteral(
                             "*PPD-Adobe: \"4.3\"\n*PCFileName: \"%1.PPD\"\n"
                             "*QuasiSet0: \"Name=%2;DPI=203;%3\"\n*PageSet=4x6=10160,15240,0,def\n")
                             .arg(q, name, settings);
    return ov::test::writeFile(dir + "/" + q + ".PPD", text.toUtf8());
}

ov::CommandResult ok() {
    ov::CommandResult r;
    r.started = true;
    r.exitCode = 0;
    return r;
}

}  // namespace

class MaintenancePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        App::osver = App::kLinuxOsver;
        root = std::make_unique<ov::test::TempRoot>();
        UtilityMod::InstalledPrinters.clear();
        UtilityMod::SetPrintSetDefaults();
        // No CUPS answers in these tests: a port nothing listens on.
        qputenv("CUPS_SERVER", "127.0.0.1:1");
        ov::setRawSender([this](const QString& q, const QByteArray& b) {
            sent << qMakePair(q, b);
            return sendAnswer;
        });
        HelperMod::setUrlOpener([this](const QUrl& u) {
            opened << u;
            return true;
        });
        w = Window1::instance();
        w->loader = new loadingWin(w);
        w->loader->hide();
        m = w->maintenance;
        w->PagePanel3->setCurrentIndex(0);
        w->mainPanel->setCurrentIndex(1);
    }
    void TearDown() override {
        if (returneddata::exists()) delete returneddata::instance();
        Window1::destroyInstance();
        ov::setRawSender({});
        HelperMod::setUrlOpener({});
        qunsetenv("CUPS_SERVER");
        UtilityMod::InstalledPrinters.clear();
        root.reset();
        App::resetForTests();
    }
    void clickTab(int index, Qt::KeyboardModifiers held = Qt::NoModifier) {
        ui.ui.held = held;
        apptest::press(w->MainTabs, QPoint(index * 240 + 100, 20));
        ui.ui.held = Qt::NoModifier;
    }
    // The three queues of most tests, listed on the Maintenance tab.
    void threeQueues() {
        ASSERT_TRUE(writePpd("Rudev Desk",
                             "Language=Z;slowdown=25;bufsize=4096;slowPage=300;"
                             "Connection=USB;Backend=vusb://ZX420?serial=K1;"
                             "Address=ZX420;cupsModel=78;Model=ZR-420d"));
        ASSERT_TRUE(writePpd("Godex Shelf", "Language=EZ;bufsize=512"));
        ASSERT_TRUE(writePpd("Laser", "Language=LP"));
        UtilityMod::GetInstalledPrinters();
        clickTab(1);
    }
    void choose(const QString& name) {
        const int i = m->port->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        m->port->setCurrentIndex(i);
    }
    // The first lpadmin run (a reinstall first looks for its queue).
    QStringList firstLpadmin() const {
        for (const QStringList& c : fake.runner.calls)
            if (c.value(0).endsWith("/lpadmin")) return c;
        return {};
    }
    QStringList enabledActions() const {
        QStringList on;
        for (QWidget* b : QList<QWidget*>{
                 m->maintTestBtn, m->maintAdjDefBtn, m->maintAdjPageBtn, m->maintAdjExtracBtn,
                 m->maintCalibrateBtn, m->butMedType, m->maintNetBtn, m->maintQueueBtn,
                 m->maintIntNameBtn, m->maintExportBtn, m->maintImportBtn, m->maintResetPrinterBtn,
                 m->maintDelBtn, m->uninstBtn, m->pauseSaveBtn, m->delChunkSaveBtn, m->sendBtn})
            if (b->isEnabled()) on << b->objectName();
        return on;
    }

    ov::test::ScopedUi ui;
    ov::test::ScopedFakeRunner fake;
    std::unique_ptr<ov::test::TempRoot> root;
    Window1* w = nullptr;
    MaintenancePage* m = nullptr;
    QList<QPair<QString, QByteArray>> sent;
    QString sendAnswer;
    QList<QUrl> opened;
};

TEST_F(MaintenancePageTest, EnableTableFollowsTheChosenQueue) {
    clickTab(1);
    EXPECT_FALSE(m->port->isEnabled());
    EXPECT_EQ(enabledActions(), QStringList({"maintImportBtn", "uninstBtn"}));

    threeQueues();
    const QStringList general = {
        "maintTestBtn",  "maintAdjDefBtn",  "maintAdjPageBtn", "maintAdjExtracBtn",
        "maintQueueBtn", "maintIntNameBtn", "maintExportBtn",  "maintImportBtn",
        "maintDelBtn",   "uninstBtn",       "pauseSaveBtn",    "delChunkSaveBtn",
        "sendBtn"};
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    auto with = [&](const QStringList& extra) { return sorted(general + extra); };
    choose("Rudev Desk");
    EXPECT_EQ(ov::win().gport, "RudevDesk");
    EXPECT_EQ(ov::win().gname, "Rudev Desk");
    EXPECT_EQ(sorted(enabledActions()),
              with({"maintCalibrateBtn", "maintNetBtn", "maintResetPrinterBtn"}));
    EXPECT_EQ(m->delayTxt->text(), "25");
    EXPECT_EQ(m->chunkTxt->text(), "4096");
    EXPECT_EQ(m->pauseTxt->text(), "300");
    w->show();
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/maintenance_page_queue.png"));

    choose("Godex Shelf");  // reset only; chunk without delay; no pause: "0"
    EXPECT_EQ(sorted(enabledActions()), with({"maintResetPrinterBtn"}));
    EXPECT_EQ(m->delayTxt->text(), "");
    EXPECT_EQ(m->chunkTxt->text(), "512");
    EXPECT_EQ(m->pauseTxt->text(), "0");

    choose("Laser");
    EXPECT_EQ(sorted(enabledActions()), with({}));

    // A queue whose PPD has gone: it is the queue now, but its fields and the
    // language-bound buttons keep what the last queue gave them.
    choose("Rudev Desk");
    ASSERT_TRUE(QFile::remove(ov::paths().ppdDir() + "/GodexShelf.PPD"));
    choose("Godex Shelf");
    EXPECT_EQ(ui.ui.messages, QStringList({"This printer is not compatible with this installer"}));
    EXPECT_EQ(ov::win().gport, "GodexShelf");
    EXPECT_EQ(m->chunkTxt->text(), "4096");
    EXPECT_TRUE(m->maintCalibrateBtn->isEnabled());

    // On the Install tab a choice reads nothing.
    clickTab(0);
    choose("Laser");
    EXPECT_EQ(ov::win().gport, "Laser");
    EXPECT_TRUE(m->maintCalibrateBtn->isEnabled());
    EXPECT_EQ(m->chunkTxt->text(), "4096");
    EXPECT_FALSE(m->butMedType->isEnabled());

    // A queue CUPS has whose PPD the folder lacks, as the listing gives it: no
    // settings are read (and nothing is said); it can be deleted, its print
    // queue looked at and its name asked for, nothing else.
    UtilityMod::InstalledPrinter lost;
    lost.ExternalName = lost.InternalName = "LostDesk";
    lost.OstrevaneDriver = true;
    lost.problem = ov::kPpdMissing;
    lost.ppdMissing = true;
    UtilityMod::InstalledPrinters.setValue(lost.ExternalName, lost);
    ui.ui.messages.clear();
    clickTab(1);
    choose("LostDesk (its PPD file is missing: delete it or install it again)");
    EXPECT_EQ(ov::win().gport, "LostDesk");
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    EXPECT_EQ(sorted(enabledActions()), sorted({"maintQueueBtn", "maintIntNameBtn", "maintDelBtn",
                                                "maintImportBtn", "uninstBtn"}));
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/maintenance_page_ppd_missing.png"));
}

TEST_F(MaintenancePageTest, RefreshAndInternalName) {
    threeQueues();
    choose("Laser");
    m->maintIntNameBtn->click();
    EXPECT_EQ(ui.ui.messages.last(), "The internal name for Laser is Laser");
    choose("Rudev Desk");
    m->maintIntNameBtn->click();
    EXPECT_EQ(ui.ui.messages.last(), "The internal name for Rudev Desk is RudevDesk");

    // Refresh after every PPD has gone: the placeholder, disabled, the queue
    // buttons off; gport still names the vanished queue.
    for (const QString& f : QDir(ov::paths().ppdDir()).entryList(QDir::Files))
        QFile::remove(ov::paths().ppdDir() + "/" + f);
    m->refrBtn->click();
    EXPECT_FALSE(m->refrBtn->isHidden());
    EXPECT_TRUE(m->portloader->isHidden());
    EXPECT_FALSE(m->port->isEnabled());
    EXPECT_EQ(m->port->currentText(), MaintenancePage::placeholderRow());
    EXPECT_EQ(enabledActions(), QStringList({"maintImportBtn", "uninstBtn"}));
    EXPECT_EQ(ov::win().gport, "RudevDesk");
}

TEST_F(MaintenancePageTest, CalibrateAndResetSendTheLanguagesCommand) {
    threeQueues();
    choose("Rudev Desk");
    m->maintCalibrateBtn->click();
    m->maintResetPrinterBtn->click();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].first, "RudevDesk");
    EXPECT_EQ(sent[0].second, QByteArray("\x10"
                                         "CT~~CD,~CC^~CT~\r\n~JC\r\n\r\n"));
    EXPECT_EQ(sent[1].second, QByteArray("~JR\r\n"));
    EXPECT_FALSE(w->loader->isVisible());
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    // A refused send is told.
    sendAnswer = "lpr: The printer or class does not exist.";
    m->maintResetPrinterBtn->click();
    EXPECT_EQ(ui.ui.messages,
              QStringList({"The command could not be sent to the printer: lpr: The printer or "
                           "class does not exist."}));
}

TEST_F(MaintenancePageTest, ExportThenImport) {
    threeQueues();
    choose("Rudev Desk");
    const QString file = root->path("home/Rudev Desk.pPrF");
    ui.ui.fileAnswers = {file};
    m->maintExportBtn->click();
    ASSERT_EQ(ui.ui.filePrompts, QStringList({"Choose a location to save the printer settings"}));
    EXPECT_EQ(ui.ui.messages, QStringList({"Export Successful"}));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), root->path("home"));
    const QByteArray bytes = ov::test::readFile(file);
    EXPECT_TRUE(bytes.startsWith("*QuasiSet0: \""));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.endsWith("\r\r\r4x6!-!4!-!6!-!0!-!def\r")) << bytes.right(40).toStdString();

    // Import: only a .pprf file, and the connection stays the chosen printer's.
    QSignalSpy imported(m, &MaintenancePage::settingsImported);
    ASSERT_TRUE(ov::test::writeFile(root->path("home/a.txt"), bytes));
    ui.ui.fileAnswers = {root->path("home/a.txt"), QString(), file};
    m->maintImportBtn->click();
    m->maintImportBtn->click();
    EXPECT_EQ(imported.count(), 0);
    UtilityMod::SetPrintSetDefaults();
    // The frame then shows the printer-selection window: cancelled here.
    bool selectionShown = false;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<printerSelWindow*>(QApplication::activeModalWidget())) {
            selectionShown = true;
            w->cancelBtn->click();
        }
    });
    cancel.start(10);
    m->maintImportBtn->click();
    cancel.stop();
    EXPECT_TRUE(selectionShown);
    EXPECT_EQ(imported.count(), 1);
    EXPECT_EQ(UtilityMod::printerVars.textOr("Name"), "Rudev Desk");
    EXPECT_EQ(UtilityMod::printerVars.textOr("slowdown"), "25");
    EXPECT_EQ(UtilityMod::printerVars.textOr("Address"), "");
    EXPECT_EQ(UtilityMod::printerVars.textOr("Backend"), "vusb");
    ASSERT_EQ(UtilityMod::sizes.size(), 1);
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
    EXPECT_EQ(ui.ui.messages, QStringList({"Export Successful"}));
}

// A full disk: the export says it failed, never "Export Successful", and a file
// exported earlier under the name keeps its contents. Injected into the write,
// then for real on a full tmpfs where the test may mount one.
TEST_F(MaintenancePageTest, ExportToAFullDiskKeepsTheEarlierFileAndSaysSo) {
    threeQueues();
    choose("Rudev Desk");
    const QString folder = root->path("home/exports");
    const QString file = folder + "/Rudev Desk.PPrf";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(ov::test::writeFile(file, "earlier export\r"));
    ui.ui.fileAnswers = {file};
    {
        ov::test::ScopedWriteFault full(ov::WriteStep::Write);
        m->maintExportBtn->click();
    }
    const QString told = "The settings could not be saved to " + file + ": No space left on device";
    EXPECT_EQ(ui.ui.messages, QStringList{told});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ov::test::readFile(file), "earlier export\r");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Rudev Desk.PPrf"});

    OV_FULL_TMPFS(tmpfs, folder);
    ASSERT_TRUE(ov::test::writeFile(file, "earlier export\r"));
    ASSERT_TRUE(tmpfs.fill());
    ui.ui.messages.clear();
    ui.ui.fileAnswers = {file};
    m->maintExportBtn->click();
    EXPECT_EQ(ui.ui.messages, QStringList{told});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ov::test::readFile(file), "earlier export\r");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({"filler", "Rudev Desk.PPrf"}));
}

// A file that cannot be installed is said so at once, and the keys a file
// brings that were left out are named before the selection window opens.
TEST_F(MaintenancePageTest, AnImportThatCannotBeInstalledIsToldAtOnce) {
    QSignalSpy imported(m, &MaintenancePage::settingsImported);
    const struct {
        const char* file;
        QByteArray text;
    } files[] = {
        {"empty.PPrf", ""},
        {"sizes.PPrf", "\r\r4x6!-!4!-!6\r"},
        {"unknown.PPrf", "*QuasiSet0: \"Name=x;Model=ZX999;\"\r\r\r4x6!-!4!-!6\r"},
        {"extra.PPrf",
         "*QuasiSet0: \"Name=Extra;Model=ZR-420d;Evil=1;Ribbon=maybe;Connection=USB;\"\r\r\r"
         "4x6!-!4!-!6\r"},
    };
    for (const auto& f : files) {
        ASSERT_TRUE(ov::test::writeFile(root->path("home/") + f.file, f.text));
        ui.ui.fileAnswers << root->path("home/") + f.file;
    }
    for (int i = 0; i < 3; ++i) m->maintImportBtn->click();
    EXPECT_EQ(imported.count(), 0);
    EXPECT_EQ(ui.ui.messages,
              QStringList({"The settings file is empty.",
                           "The settings file cannot be used: it holds no printer settings.",
                           "The settings file cannot be used: its printer model (ZX999) is not "
                           "in the list of printer models."}));

    bool selectionShown = false;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* sel = qobject_cast<printerSelWindow*>(QApplication::activeModalWidget())) {
            selectionShown = true;
            sel->cancelBtn->click();
        }
    });
    cancel.start(10);
    m->maintImportBtn->click();
    cancel.stop();
    EXPECT_TRUE(selectionShown);
    EXPECT_EQ(imported.count(), 1);
    ASSERT_EQ(ui.ui.messages.size(), 4);
    EXPECT_EQ(ui.ui.messages.last(),
              "These settings in the file were left out, because this program does not use "
              "them or their values are not ones it writes: Evil, Ribbon.");
    EXPECT_EQ(UtilityMod::printerVars.textOr("Name"), "Extra");
}

// Without a Documents folder the choosers open in the home folder (a folder
// that is not there would open them in the program's working folder); Import
// suggests "Printer.PPrf" only where there is one.
TEST_F(MaintenancePageTest, ChoosersOpenWhereThereIsAFolder) {
    // The test's host, also noting where each chooser was asked to open.
    struct Starts : ov::RecordingUi {
        QStringList starts;
        QString chooseFile(const QString& prompt, const QString& folder, const QString& filter,
                           bool save) override {
            starts << folder;
            return ov::RecordingUi::chooseFile(prompt, folder, filter, save);
        }
    } host;
    ov::setUi(&host);
    struct Restore {
        ov::RecordingUi& ui;
        ~Restore() { ov::setUi(&ui); }
    } restore{ui.ui};
    const apptest::ScopedHome scopedHome(root->path("home"));
    threeQueues();
    choose("Rudev Desk");
    const QString home = QDir::homePath();
    ASSERT_EQ(home, root->path("home"));
    ASSERT_FALSE(QFileInfo::exists(home + "/Documents"));
    m->maintExportBtn->click();
    m->maintImportBtn->click();
    m->sendFile_MouseUp();
    EXPECT_EQ(host.starts,
              QStringList({home + "/" + ov::exportFileName("Rudev Desk"), home, home}));

    host.starts.clear();
    ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
    m->maintImportBtn->click();
    ASSERT_TRUE(ov::test::writeFile(home + "/Documents/Printer.PPrf", "x"));
    m->maintImportBtn->click();
    m->maintExportBtn->click();
    EXPECT_EQ(host.starts,
              QStringList({home + "/Documents", home + "/Documents/Printer.PPrf",
                           home + "/Documents/" + ov::exportFileName("Rudev Desk")}));
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(" | ").toStdString();
}

TEST_F(MaintenancePageTest, DeleteAsksAndRefills) {
    threeQueues();
    // "No", or the question's window closed: nothing is deleted, and the queue
    // chosen stays chosen, so a second Delete asks about the same queue.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        choose("Laser");
        ui.ui.answers.clear();
        if (!closed) ui.ui.answers = {false};
        ui.ui.closeUnanswered = closed;
        m->maintDelBtn->click();
        EXPECT_TRUE(fake.runner.calls.isEmpty());
        EXPECT_EQ(m->port->count(), 3);
        EXPECT_EQ(m->port->currentText(), "Laser");
        EXPECT_EQ(ov::win().gport, "Laser");
    }
    ui.ui.closeUnanswered = false;

    ui.ui.answers = {true};
    m->maintDelBtn->click();
    ASSERT_EQ(fake.runner.calls.size(), 4);
    EXPECT_EQ(fake.runner.calls[3], QStringList({"/usr/sbin/lpadmin", "-x", "Laser"}));
    EXPECT_EQ(ui.ui.messages.last(), "Printer deleted");
    EXPECT_FALSE(QFileInfo::exists(ov::paths().ppdDir() + "/Laser.PPD"));
    EXPECT_EQ(m->port->count(), 2);
    EXPECT_EQ(m->port->currentIndex(), 0);
    EXPECT_EQ(m->port->findText("Laser"), -1);
}

TEST_F(MaintenancePageTest, UninstallEndsOnItsOwnScreen) {
    threeQueues();
    ui.ui.cautionAnswers = {1};
    m->uninstBtn->click();
    EXPECT_EQ(ui.ui.cautions,
              QStringList({"Uninstall\nAre you sure you wish to uninstall the Ostrevane Thermal "
                           "Printer Driver?"}));
    EXPECT_EQ(w->mainPanel->currentIndex(), 1);
    EXPECT_TRUE(fake.runner.calls.isEmpty());

    fake.runner.handler = [](const QStringList&) { return ok(); };
    m->uninstBtn->click();
    EXPECT_EQ(w->mainPanel->currentIndex(), 0);
    EXPECT_EQ(w->windowHeight(), 290);
    EXPECT_TRUE(w->checkingInstallLbl->text().startsWith("Uninstallation Complete"));
    // The last words send the person to what removes the program here, not to an
    // applications folder, and the section they name is in the README; the text
    // fits its label.
    const QString done = w->checkingInstallLbl->text();
    EXPECT_FALSE(done.contains("applications folder"));
    EXPECT_TRUE(done.contains("/usr/local")) << done.toStdString();
    EXPECT_TRUE(done.contains("scripts/run.sh")) << done.toStdString();
    EXPECT_TRUE(done.contains("\"Removing all of it\" in the README")) << done.toStdString();
    // The program by the name its desktop entry gives it.
    EXPECT_TRUE(done.contains("Please delete the Ostrevane Thermal Printer Utility\n"))
        << done.toStdString();
    EXPECT_TRUE(ov::test::readFile(ov::test::sourceDir() + "/app/main/ostrevane-utility.desktop")
                    .contains("\nName=Ostrevane Thermal Printer Utility\n"));
    EXPECT_TRUE(ov::test::readFile(ov::test::sourceDir() + "/README.md")
                    .contains("\n### Removing all of it\n"));
    EXPECT_TRUE(w->checkingInstallLbl->wordWrap());
    EXPECT_LE(w->checkingInstallLbl->heightForWidth(w->checkingInstallLbl->width()),
              w->checkingInstallLbl->height());
    EXPECT_FALSE(w->unCompBtn->isHidden());
    EXPECT_TRUE(w->unCompBtn->isEnabled());
    EXPECT_TRUE(w->loadCanv->isHidden());
    // Only the PPD folder existed in this tree.
    EXPECT_EQ(fake.runner.calls,
              QList<QStringList>({{"/bin/rm", "-rf", "--", ov::paths().ppdDir()}}));
    w->show();
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/maintenance_uninstall_done.png"));
    w->unCompBtn->click();
    EXPECT_EQ(ui.ui.quitCode, 0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QCoreApplication::applicationDirPath());
}

TEST_F(MaintenancePageTest, AdjustmentsRewriteTheQueueOnlyWhenSaved) {
    threeQueues();
    choose("Rudev Desk");
    // Cancel in the defaults window: nothing written, nothing run, same height.
    const QByteArray before = ov::test::readFile(ov::paths().ppdDir() + "/RudevDesk.PPD");
    const int height = w->windowHeight();
    auto closeWindow = [](bool save) {
        QTimer::singleShot(0, [save] {
            advancedSettings* a = advancedSettings::instance();
            if (save) {
                // A change: a Save without one rewrites nothing.
                a->darkThreshSlider->setValue(a->darkThreshSlider->value() + 1);
                a->saveBtn_Action();
            } else {
                a->cancelBtn_Action();
            }
        });
    };
    closeWindow(false);
    m->maintAdjDefBtn->click();
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_EQ(ov::test::readFile(ov::paths().ppdDir() + "/RudevDesk.PPD"), before);
    EXPECT_EQ(w->windowHeight(), height);

    closeWindow(true);
    m->maintAdjDefBtn->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    const QStringList lpadmin = firstLpadmin();
    EXPECT_EQ(lpadmin.mid(0, 3), QStringList({"/usr/sbin/lpadmin", "-p", "RudevDesk"}));
    EXPECT_EQ(lpadmin.value(lpadmin.indexOf("-v") + 1),
              "vusb://ZX420?serial=K1&Opt=BXVG&Buf=25&Chu=4096");
    EXPECT_EQ(w->windowHeight(), 568);
    EXPECT_FALSE(w->loader->isVisible());

    // The size editor opens with the queue's size marked as its default; Cancel
    // rewrites nothing, Done rewrites the queue without changing the height.
    auto closeSizes = [](bool done, QString* defaultCell) {
        QTimer::singleShot(0, [=] {
            auto* e = qobject_cast<editSizesWin*>(QApplication::activeModalWidget());
            ASSERT_NE(e, nullptr);
            ASSERT_EQ(e->sizesLst->topLevelItemCount(), 1);
            *defaultCell = e->sizesLst->topLevelItem(0)->text(3);
            if (done) {
                // A change: Done without one rewrites nothing.
                e->custsizebut_Action();
                e->sizNameFld->setText("Tag");
                e->widTxt->setText("2");
                e->heiTxt->setText("1");
                e->sizeAddBtn_Action();
                e->doneBtn_Action();
            } else {
                e->cancelBtn_Action();
            }
        });
    };
    fake.runner.calls.clear();
    w->setWindowHeight(563);
    QString defaultCell;
    closeSizes(false, &defaultCell);
    m->maintAdjPageBtn->click();
    EXPECT_EQ(defaultCell, "Default");
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    closeSizes(true, &defaultCell);
    m->maintAdjPageBtn->click();
    EXPECT_EQ(firstLpadmin().mid(0, 3), QStringList({"/usr/sbin/lpadmin", "-p", "RudevDesk"}));
    EXPECT_EQ(w->windowHeight(), 563);

    // The extraction editor: nothing written unless it saved; then the queue
    // cuts labels from pages.
    fake.runner.calls.clear();
    m->extractionEditor = [] { return false; };
    m->maintAdjExtracBtn->click();
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    m->extractionEditor = [] { return true; };
    m->maintAdjExtracBtn->click();
    ASSERT_FALSE(fake.runner.calls.isEmpty());
    EXPECT_TRUE(
        ov::test::readFile(ov::paths().ppdDir() + "/RudevDesk.PPD").contains("extrac=True;"));

    // Sizes of a queue that cuts labels from pages are not edited here.
    ASSERT_TRUE(writePpd("Cutter", "Language=Z;forceExtrac=True"));
    UtilityMod::GetInstalledPrinters();
    m->refrBtn->click();
    choose("Cutter");
    m->maintAdjPageBtn->click();
    EXPECT_EQ(ui.ui.messages, QStringList({"You cannot edit page sizes for extracted labels"}));
}

TEST_F(MaintenancePageTest, ExpertStripSaves) {
    ASSERT_TRUE(writePpd("Rudev Desk",
                         "Language=Z;Connection=USB;Backend=vusb://ZX420?serial=K1;"
                         "Address=ZX420"));
    UtilityMod::GetInstalledPrinters();
    clickTab(1, Qt::AltModifier);
    EXPECT_EQ(w->windowHeight(), 715);
    w->show();
    EXPECT_TRUE(w->grab().save(apptest::screenshotDir() + "/maintenance_page_expert_queue.png"));
    EXPECT_EQ(m->pauseTxt->text(), "0");

    m->delayTxt->setText("25&Opt=X");
    m->delChunkSaveBtn->click();
    EXPECT_EQ(ui.ui.messages,
              QStringList({"Delay must be a whole number of 0 or more (at most nine digits)."}));
    EXPECT_TRUE(fake.runner.calls.isEmpty());

    m->delayTxt->setText("25");
    m->chunkTxt->setText("4096");
    m->delChunkSaveBtn->click();
    const QStringList lpadmin = firstLpadmin();
    EXPECT_EQ(lpadmin.value(lpadmin.indexOf("-v") + 1),
              "vusb://ZX420?serial=K1&Opt=BXVG&Buf=25&Chu=4096");
    const QByteArray ppd = ov::test::readFile(ov::paths().ppdDir() + "/RudevDesk.PPD");
    EXPECT_TRUE(ppd.contains("bufsize=4096;"));

    fake.runner.calls.clear();
    m->pauseTxt->setText("150");
    m->pauseSaveBtn->click();
    EXPECT_TRUE(ov::test::readFile(ov::paths().ppdDir() + "/RudevDesk.PPD")
                    .contains("*osvSlowPage: \"150\""));
    EXPECT_FALSE(fake.runner.calls.isEmpty());

    // The file chooser fills the field and enables its Send; cancelling empties it.
    ui.ui.fileAnswers = {"/tmp/labels folder/a.zpl"};
    QTest::mouseClick(m->sendFile, Qt::LeftButton);
    EXPECT_EQ(ui.ui.filePrompts.last(), "Select a file to upload to the printer");
    EXPECT_EQ(m->sendFile->text(), "/tmp/labels folder/a.zpl");
    EXPECT_TRUE(m->sendBtn1->isEnabled());
    QTest::mouseClick(m->sendFile, Qt::LeftButton);
    EXPECT_TRUE(m->sendFile->text().isEmpty());
    EXPECT_FALSE(m->sendBtn1->isEnabled());

    // The network settings of a ZPL printer open over the window.
    m->maintNetBtn->click();
    EXPECT_TRUE(w->OverlayCanvas->isVisible());
    w->HideOverlay();
}

TEST_F(MaintenancePageTest, QueueStatusThatCannotBeReadOpensNoViewer) {
    threeQueues();
    choose("Laser");
    m->maintQueueBtn->click();
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith("The print queue of Laser could not be read: "))
        << ui.ui.messages[0].toStdString();
    EXPECT_FALSE(returneddata::exists());
    EXPECT_TRUE(m->portloader->isHidden());
}

TEST_F(MaintenancePageTest, TestPrintEndsAtTheMaintenanceHeight) {
    threeQueues();
    clickTab(1, Qt::AltModifier);
    EXPECT_EQ(w->windowHeight(), 715);
    choose("Rudev Desk");
    m->maintTestBtn->click();
    EXPECT_EQ(w->windowHeight(), 563);
    EXPECT_FALSE(w->loader->isVisible());
}

TEST_F(MaintenancePageTest, SalesForceAndUpsQueuesAreFoundByTheirQueueNames) {
    // The installer names these queues, and so their PPDs, "RUDEV" and
    // "UPSThermalPrinter" whatever they are called.
    struct Case {
        const char* name;
        const char* settings;
        const char* queue;
    };
    const Case cases[] = {
        {"Shop Sales", "SalesForce=True;Connection=TCP-IP LPR/LPD;Address=10.0.0.9", "RUDEV"},
        {"Depot Parcels", "UPS=True;Connection=TCP-IP LPR/LPD;Address=10.0.0.8",
         "UPSThermalPrinter"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(writePpd(c.name, QStringLiteral("Language=Z;") + c.settings, c.queue));
    UtilityMod::GetInstalledPrinters();
    clickTab(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        sent.clear();
        ui.ui.messages.clear();
        choose(c.name);
        EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
        EXPECT_EQ(ov::win().gport, c.queue);
        // The test print goes to the same queue.
        EXPECT_EQ(ov::testPrintQueue(UtilityMod::printerVars), c.queue);
        EXPECT_TRUE(m->maintCalibrateBtn->isEnabled());
        m->maintCalibrateBtn->click();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].first, c.queue);
        EXPECT_EQ(sent[0].second, QByteArray("~JC\r\n\r\n"));
        m->maintIntNameBtn->click();
        EXPECT_EQ(ui.ui.messages.last(),
                  QStringLiteral("The internal name for %1 is %2").arg(c.name, c.queue));
    }
}

// Each queue's settings stay its own: every adjustment window opened on a
// queue and saved without a change leaves its settings lines and PPD as they
// were and runs nothing, and each queue's extraction editor opens on the page
// that queue was edited on in this run, however many queues were edited in
// between. The queues differ where a save used to change what it did not
// show: a model that prints turned, a fresh orientation, a shipping area,
// places off the pixel grid (a margin shift, a ready-made extraction whose
// page was rounded), a turned page.
TEST_F(MaintenancePageTest, SavesWithoutAChangeLeaveEachQueueAsItWas) {
    struct Kind {
        const char* name;
        const char* settings;
        QSizeF page;  // the queue's own sample page, points; empty: no extraction
    };
    const QString extraction = QStringLiteral(
        "extrac=True;forceExtrac=True;cropLeft=0;cropTop=0;repeatAcross=1;repeatDown=1;");
    const Kind kinds[] = {
        {"Plain", "Language=Z;orient=0;origRot=0", {}},
        {"Turned Model", "Language=Z;orient=180;extracRot=0", {}},
        {"Fresh", "Language=Z;orient=-1;extracRot=0", {}},
        {"Shipping",
         "Language=Z;orient=0;extracRot=0;extracScale=100|100;extracLeft=10877|2000;"
         "extracTop=-59|1000;extracWidth=10160|10160;extracHeight=15240|15240;"
         "cropWidth=10160|10160;cropHeight=15240|15240;extracPageWidth=595;"
         "extracPageHeight=842",
         QSizeF(595, 842)},
        {"Shifted",
         "Language=Z;orient=0;extracRot=0;extracScale=100;extracLeft=2294;extracTop=1323;"
         "extracWidth=5080;extracHeight=7620;cropWidth=5080;cropHeight=7620;"
         "extracPageWidth=595;extracPageHeight=842;2+VAdjust=255.5",
         QSizeF(595, 842)},
        {"Ready Made",
         "Language=Z;orient=0;extracRot=0;extracScale=100;extracLeft=1000;extracTop=1000;"
         "extracWidth=10000;extracHeight=15000;cropWidth=10000;cropHeight=15000;"
         "extracPageWidth=595;extracPageHeight=842",
         QSizeF(595.28, 841.89)},
        {"Landscape",
         "Language=Z;orient=0;extracRot=90;origRot=90;extracScale=100;extracLeft=13441;"
         "extracTop=1000;extracWidth=10160;extracHeight=15240;cropWidth=10160;"
         "cropHeight=15240;extracPageWidth=841;extracPageHeight=595",
         QSizeF(841, 595)},
    };
    QTemporaryDir pages;
    QHash<QString, QString> samples;
    for (const Kind& k : kinds) {
        const QString settings = k.page.isEmpty() ? QString::fromLatin1(k.settings)
                                                  : extraction + QString::fromLatin1(k.settings);
        ASSERT_TRUE(writePpd(k.name, settings));
        if (k.page.isEmpty()) continue;
        const QString pdf = pages.filePath(QString::fromLatin1(k.name) + ".pdf");
        ASSERT_TRUE(extest::writePdf(pdf, {{k.page, {{QRect(40, 40, 100, 100), Qt::black}}}}));
        samples.insert(k.name, pdf);
    }
    UtilityMod::GetInstalledPrinters();
    clickTab(1);

    const auto ppd = [](const char* name) {
        return ov::test::readFile(ov::paths().ppdDir() + "/" + UtilityMod::cupsQueueName(name) +
                                  ".PPD")
            .toStdString();
    };
    // The page the editor opens on, once it is up; then, on a page (the one it
    // opened on, or `drop` dropped onto it), its Save; on none its Cancel.
    QString shownPage;
    const auto saveEditor = [&shownPage](const QString& drop = QString()) {
        QTimer::singleShot(0, [&shownPage, drop] {
            auto* e = qobject_cast<ExtracWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(e, nullptr);
            SelectCanvas* c = e->SelectControl1->editCanvas();
            ASSERT_TRUE(extest::waitLoaded(c));
            shownPage = c->pictureLoc;
            if (shownPage.isEmpty() && !drop.isEmpty()) {
                c->setImageLocation(drop);
                ASSERT_TRUE(extest::waitLoaded(c));
            }
            if (c->pictureLoc.isEmpty())
                e->cancelBtn_Action();
            else
                e->saveBtn_Action();
        });
    };
    const auto unchanged = [&](const char* window) {
        SCOPED_TRACE(window);
        EXPECT_TRUE(fake.runner.calls.isEmpty())
            << fake.runner.calls.value(0).join(' ').toStdString();
        EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
        fake.runner.calls.clear();
        ui.ui.messages.clear();
    };
    // Two rounds, so that every queue is opened after the others were saved:
    // in the first each editor opens on no page and its queue's page is
    // dropped onto it; in the second it opens on that page.
    for (int round = 0; round < 2; ++round) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(k.name);
            const std::string before = ppd(k.name);
            choose(k.name);

            QTimer::singleShot(0, [] { advancedSettings::instance()->saveBtn_Action(); });
            m->maintAdjDefBtn->click();
            unchanged("Adjust Default Settings");

            if (samples.contains(k.name)) {
                shownPage = QStringLiteral("(not opened)");
                saveEditor(samples.value(k.name));
                m->maintAdjExtracBtn->click();
                EXPECT_EQ(shownPage.toStdString(),
                          round == 0 ? "" : samples.value(k.name).toStdString());
                unchanged("extraction editor");
            } else {
                QTimer::singleShot(0, [] {
                    auto* e = qobject_cast<editSizesWin*>(QApplication::activeModalWidget());
                    ASSERT_NE(e, nullptr);
                    e->doneBtn_Action();
                });
                m->maintAdjPageBtn->click();
                unchanged("label sizes");
            }
            EXPECT_EQ(ppd(k.name), before);
        }
    }

    // A queue never edited in this run opens on no page, though the queue
    // chosen before it was saved on one; its stored frame stays.
    ASSERT_TRUE(writePpd("Unedited", extraction + "Language=Z;extracLeft=1000;extracTop=1000;"
                                                  "extracWidth=10160;extracHeight=15240"));
    UtilityMod::GetInstalledPrinters();
    m->refrBtn->click();
    choose("Landscape");
    saveEditor();
    m->maintAdjExtracBtn->click();
    EXPECT_EQ(shownPage.toStdString(), samples.value("Landscape").toStdString());
    fake.runner.calls.clear();
    const std::string before = ppd("Unedited");
    choose("Unedited");
    saveEditor();
    m->maintAdjExtracBtn->click();
    EXPECT_EQ(shownPage.toStdString(), "");
    EXPECT_TRUE(fake.runner.calls.isEmpty());
    EXPECT_EQ(ppd("Unedited"), before);
}

// A test label prints the chosen queue's own sample: a queue without one in
// this run asks for one (it used to print the page another queue was last
// saved or tested with), and each queue keeps what it was given.
TEST_F(MaintenancePageTest, TestLabelsPrintEachQueuesOwnSample) {
    const QString extracts = QStringLiteral("Language=Z;extrac=True;forceExtrac=True");
    ASSERT_TRUE(writePpd("Desk A", extracts));
    ASSERT_TRUE(writePpd("Desk B", extracts));
    UtilityMod::GetInstalledPrinters();
    clickTab(1);
    UtilityMod::MainWindow = w;  // as the start-up leaves it
    QTemporaryDir pages;
    QStringList asked;
    QString next;
    ov::setSampleFileChooser([&](bool) {
        asked << ov::win().gport;
        UtilityMod::extractionImage = next;
    });
    QStringList printed;
    ov::setTestLabelRunner([&](const QStringList& argv, const ov::RunOptions&) {
        printed << argv.last();
        return ok();
    });
    const auto testPrint = [&](const char* queue, const QString& offered) {
        const QString pdf = pages.filePath(offered);
        if (!QFileInfo::exists(pdf)) {
            EXPECT_TRUE(extest::writePdf(pdf, {{QSizeF(595, 842), {}}}));
        }
        next = pdf;
        choose(queue);
        m->maintTestBtn->click();
    };
    testPrint("Desk A", "a.pdf");
    testPrint("Desk B", "b.pdf");
    testPrint("Desk A", "unused.pdf");
    testPrint("Desk B", "unused.pdf");
    EXPECT_EQ(asked, QStringList({"DeskA", "DeskB"}));
    EXPECT_EQ(printed, QStringList({pages.filePath("a.pdf"), pages.filePath("b.pdf"),
                                    pages.filePath("a.pdf"), pages.filePath("b.pdf")}));
    ov::setSampleFileChooser({});
    ov::setTestLabelRunner({});
    UtilityMod::MainWindow = nullptr;
}
