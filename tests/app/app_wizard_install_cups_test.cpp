// The main window's wizard against the private cupsd, from the welcome page to
// the completion page: a queue for a stand-in USB printer, one for a network
// printer on a socket whose test label reaches a listener on loopback, the
// language retry of a two-language model, a refused install, and an overwrite
// left before its install.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "catalogue/PrinterModel.h"
#include "controls/GridDisplayListbox.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/WindowState.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "support/TestEnv.h"
#include "app/NetworkQueueCases.h"
#include "wizard/SetupWizard.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

namespace {

// A network label printer: keeps every byte each connection sends.
class Listener : public QTcpServer {
public:
    Listener() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* c = nextPendingConnection()) {
                jobs << QByteArray();
                const qsizetype i = jobs.size() - 1;
                connect(c, &QTcpSocket::readyRead, c, [this, c, i] { jobs[i] += c->readAll(); });
                connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            }
        });
    }
    // Lets the event loop run until a job starts with prefix.
    bool waitForJob(const QByteArray& prefix, int timeoutMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            for (const QByteArray& j : jobs)
                if (j.startsWith(prefix)) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }
    QList<QByteArray> jobs;
};

// The files of the jobs a stand-in backend captured whose names begin with prefix.
QStringList captureFiles(const QString& prefix) {
    return QDir(CupsServer::captureDir()).entryList({prefix + "*.bin"}, QDir::Files, QDir::Time);
}

// The jobs a stand-in backend captured for a queue, once at least n are there;
// those of earlier runs against the same scheduler (the files in `earlier`) do
// not count.
QList<QByteArray> captured(const QString& prefix, int n, const QStringList& earlier,
                           int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    QStringList hits;
    do {
        hits = captureFiles(prefix);
        for (const QString& e : earlier) hits.removeAll(e);
        if (hits.size() >= n) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (t.elapsed() < timeoutMs);
    QList<QByteArray> jobs;
    for (const QString& h : hits) jobs << ov::test::readFile(CupsServer::captureDir() + "/" + h);
    return jobs;
}

QString lpstat(const QStringList& args) {
    return CupsServer::tool(QStringList{"lpstat"} + args).outText();
}

UtilityMod::PrinterModelRef model(const QString& name, const QStringList& tries) {
    auto m = std::make_shared<UtilityMod::PrinterModel>(name);
    m->TryLanguages = tries;
    return m;
}

}  // namespace

class WizardInstallCups : public ::testing::Test {
protected:
    void SetUp() override {
        OV_REQUIRE_CUPS();
        App::resetForTests();
        App::osver = App::kLinuxOsver;
        App::driverType = "Zevoviv";
        root = std::make_unique<ov::test::TempRoot>();
        ASSERT_TRUE(apptest::installPassthroughFilter(root->path("")));
        QDir().mkpath(ov::paths().ppdDir());
        w = apptest::openOnTheWizard();
        w->wizard->printWaitMs = 50;
        w->wizard->showExtractionEditor = [] { ADD_FAILURE() << "no extraction here"; };
    }
    void TearDown() override {
        apptest::closeTheWindow();
        UtilityMod::sizes.clear();
        UtilityMod::model.reset();
        root.reset();
        App::resetForTests();
    }
    SetupWizard* wz() const { return w->wizard; }
    int page() const { return w->PagePanel3->currentIndex(); }
    void go(int p) { w->PagePanel3->setCurrentIndex(p); }

    // Pages 0 to 8 as their handlers leave the settings (the welcome page's
    // reset, the connection, the printer, the model with its row, the label
    // type and print content through their own pages, the name and location),
    // then pages 9 and 18 by their buttons, ending on the install page.
    void throughThePages(const QString& name, const QString& connection, const QString& backend,
                         const QString& address, const QString& queueField,
                         const UtilityMod::PrinterModelRef& m, const QString& language,
                         int labelType) {
        go(0);
        wz()->resetSizeLists();
        printerVars.setValue("Connection", connection);
        go(3);
        printerVars.setValue("Backend", backend);
        printerVars.setValue("Address", address);
        printerVars.setValue("QueueName", queueField);
        go(4);
        go(5);
        fromTheModelPage(name, m, language, labelType);
    }

    // Pages 5 to 8 as their handlers leave the settings, then pages 9 and 18 by
    // their buttons, ending on the install page.
    void fromTheModelPage(const QString& name, const UtilityMod::PrinterModelRef& m,
                          const QString& language, int labelType) {
        wz()->printerModelPop->clear();
        wz()->printerModelPop->addItem(m->Model, QVariant::fromValue(m));
        UtilityMod::model = m;
        printerVars.setValue("Model", m->Model);
        printerVars.setValue("Language", language);
        printerVars.setValue("Type", "DT");
        printerVars.setValue("Ribbon", false);
        go(19);
        wz()->labeltypepop->setCurrentIndex(labelType);
        wz()->backBtn82111->click();
        ASSERT_EQ(page(), 20);
        wz()->nextBtn20->click();
        ASSERT_EQ(page(), 7);
        printerVars.setValue("Name", name);
        go(8);
        printerVars.setValue("Location", "Dispatch bench");
        go(9);
        App::setupLayer = 2;
        wz()->sizeAddBtn->click();
        ASSERT_EQ(UtilityMod::sizes.size(), 1);
        wz()->nextBtn9->click();
        ASSERT_EQ(page(), 18);
        wz()->courierPop1->setCurrentIndex(3);  // "Other Applications"
        wz()->whatAppNextBtn->click();
        ASSERT_EQ(page(), 14);
    }

    ov::test::ScopedUi ui;
    std::unique_ptr<ov::test::TempRoot> root;
    Window1* w = nullptr;
};

TEST_F(WizardInstallCups, AUsbPrinterFromWelcomeToCompletion) {
    const QString name = "ovwiz Usb Labels";
    throughThePages(name, "USB", "vusb://ZX420?serial=WZ1", "ZX420", "", model("ZX420", {}), "Z",
                    0);
    const QString q = UtilityMod::cupsQueueName(name);
    const QStringList earlier = captureFiles("vusb-" + q + "-");
    wz()->addPrinterBtn->click();
    EXPECT_EQ(page(), 15);
    EXPECT_FALSE(wz()->didPrintBtn->isHidden());
    EXPECT_EQ(wz()->checkingInstallLbl1->text(), "Did the test label print?");
    EXPECT_EQ(lpstat({"-v", q}).trimmed(),
              "device for " + q + ": vusb://ZX420?serial=WZ1&Opt=BXVG");
    EXPECT_TRUE(lpstat({"-p", q}).contains("printer " + q));
    // The calibration and the test label, which went through the queue's filter.
    const QList<QByteArray> jobs = captured("vusb-" + q + "-", 2, earlier);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].startsWith("%PDF") || jobs[1].startsWith("%PDF"));
    // The queue is listed for the maintenance page at once.
    EXPECT_TRUE(UtilityMod::InstalledPrinters.HasKey(name));
    wz()->didPrintBtn->click();
    EXPECT_EQ(page(), 16);
    EXPECT_EQ(ov::win().tries, 0);
    CupsServer::tool({"lpadmin", "-x", q});
}

TEST_F(WizardInstallCups, ASocketPrinterGetsItsTestLabel) {
    Listener printer;
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    const QString name = "ovwiz Socket Labels";
    throughThePages(name, "TCP-IP RAW (Jet Direct)", "", "127.0.0.1",
                    QStringLiteral("%1/?snmp=false").arg(printer.serverPort()), model("NT4", {}),
                    "Z", 0);
    wz()->addPrinterBtn->click();
    const QString q = UtilityMod::cupsQueueName(name);
    EXPECT_EQ(lpstat({"-v", q}).trimmed(),
              QStringLiteral("device for %1: socket://127.0.0.1:%2/?snmp=false")
                  .arg(q)
                  .arg(printer.serverPort()));
    // The test label went through the queue's PPD and filter to the printer.
    EXPECT_TRUE(printer.waitForJob("%PDF")) << printer.jobs.size();
    EXPECT_FALSE(wz()->didNotPrintBtn->isHidden());
    ui.ui.messages.clear();  // the calibration's notice
    wz()->didNotPrintBtn->click();
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages.first().contains("There may be a network setting wrong"));
    EXPECT_EQ(page(), 16);
    CupsServer::tool({"lpadmin", "-x", q});
}

TEST_F(WizardInstallCups, ATwoLanguageModelAnsweredNoIsReinstalledInItsOtherLanguage) {
    const QString name = "ovwiz Two Languages";
    throughThePages(name, "USB", "vusb://ZX421?serial=WZ2", "ZX421", "", model("ZX421", {"epl"}),
                    "E", 1);
    ui.ui.answers = {false};  // "Did the label printed have text on it?"
    wz()->addPrinterBtn->click();
    EXPECT_EQ(ui.ui.questions, QStringList({"Did the label printed have text on it?"}));
    EXPECT_EQ(printerVars.textOr("Language"), "Z");
    EXPECT_EQ(ov::win().tries, 1);
    const QString q = UtilityMod::cupsQueueName(name);
    const QByteArray ppd = ov::test::readFile(CupsServer::serverRoot() + "/ppd/" + q + ".ppd");
    EXPECT_TRUE(ppd.contains("*osvLanguage: \"Z\"")) << ppd.left(2000).toStdString();
    // The second test label is asked about on the installing page.
    EXPECT_EQ(page(), 15);
    EXPECT_FALSE(wz()->didPrintBtn->isHidden());
    wz()->didPrintBtn->click();
    EXPECT_EQ(page(), 16);
    EXPECT_EQ(ov::win().tries, 0);
    CupsServer::tool({"lpadmin", "-x", q});
}

TEST_F(WizardInstallCups, ARefusedInstallEndsOnTheInstallPage) {
    const QString name = "ovwiz Refused";
    throughThePages(name, "USB", "nosuchscheme://x", "x", "", model("ZX422", {"epl"}), "E", 1);
    ui.ui.messages.clear();  // what the printer page said of its searches
    wz()->addPrinterBtn->click();
    EXPECT_EQ(page(), 14);
    ASSERT_EQ(ui.ui.messages.size(), 1) << ui.ui.messages.join("|").toStdString();
    EXPECT_TRUE(ui.ui.messages.first().startsWith("An error occurred Code: 99"));
    EXPECT_TRUE(ui.ui.questions.isEmpty());
    EXPECT_FALSE(wz()->printInstallSpin->isAnimating());
    EXPECT_TRUE(lpstat({"-p", UtilityMod::cupsQueueName(name)}).isEmpty());
    // Nothing is left that would list the queue CUPS refused.
    EXPECT_FALSE(QFileInfo::exists(ov::paths().ppdDir() + "/" + UtilityMod::ppdFileName(name)));
    UtilityMod::GetInstalledPrinters();
    EXPECT_FALSE(UtilityMod::InstalledPrinters.HasKey(name));
}

// The network queues of the table, made on the printer page from the controls:
// the connection page's network row, the protocol, address and queue field,
// Next (the address check), then the rest of the pages and the install.
TEST_F(WizardInstallCups, NetworkQueuesPrintWhereTheUserPointedThem) {
    nettest::NetworkBench bench("ovnetw");
    ASSERT_TRUE(bench.open());
    int row = 0;
    for (const nettest::NetworkCase& c : nettest::networkCases()) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("ovnetw Row %1").arg(++row);
        go(0);
        wz()->resetSizeLists();
        go(3);
        wz()->connectionPop->setCurrentText("Network Connected Printer");
        wz()->nextBtn3->click();
        ASSERT_EQ(page(), 4);
        wz()->PopupMenu5->setCurrentText(c.protocol);
        if (c.secondVisit) {
            wz()->backBtn4->click();
            ASSERT_EQ(page(), 3);
            wz()->nextBtn3->click();
            ASSERT_EQ(page(), 4);
        }
        wz()->EditField5->setText(bench.fill(c, c.address));
        wz()->EditField6->setText(bench.fill(c, c.field));
        wz()->CheckBox1->setChecked(c.useDefault);
        const int probesBefore = bench.connections(c);
        ui.ui.messages.clear();
        ui.ui.cautions.clear();
        wz()->nextBtn4->click();
        if (!*c.uri) {
            EXPECT_EQ(ui.ui.messages, QStringList{bench.fill(c, c.refusal)});
            EXPECT_TRUE(ui.ui.cautions.isEmpty()) << ui.ui.cautions.join('|').toStdString();
            EXPECT_EQ(page(), 4);
            continue;
        }
        if (page() != 5) {  // the rows after this one are checked all the same
            ADD_FAILURE() << "refused: " << (ui.ui.messages + ui.ui.cautions).join('|').toStdString();
            continue;
        }
        if (bench.countsProbes(c)) {
            EXPECT_EQ(bench.connections(c), probesBefore + 1) << "the probe";
        }
        const int jobsBefore = bench.jobs(c, UtilityMod::cupsQueueName(name));
        fromTheModelPage(name, model("NT4", {}), "Z", 0);
        wz()->addPrinterBtn->click();
        const QString q = UtilityMod::cupsQueueName(name);
        EXPECT_EQ(page(), 15) << ui.ui.messages.join('|').toStdString();
        bench.expectQueue(c, q, jobsBefore);
        CupsServer::tool({"lpadmin", "-x", q});
    }
}

// "Install another", the same name typed again and "Overwrite": nothing is
// removed until the new queue is installed, so Back and the Install tab leave
// the printer just installed as it was, with its PPD. The question names the
// printer it would replace, and the name and location fields start afresh.
TEST_F(WizardInstallCups, OverwriteThenBackKeepsThePrinterJustInstalled) {
    const QString name = "ovwiz Kept Labels";
    const QString q = UtilityMod::cupsQueueName(name);
    throughThePages(name, "USB", "vusb://ZX423?serial=WZ3", "ZX423", "", model("ZX423", {}), "Z",
                    0);
    wz()->addPrinterBtn->click();
    ASSERT_EQ(page(), 15);
    wz()->didPrintBtn->click();
    ASSERT_EQ(page(), 16);
    const QString cupsPpd = CupsServer::serverRoot() + "/ppd/" + q + ".ppd";
    const QString ownPpd = ov::paths().ppdDir() + "/" + UtilityMod::ppdFileName(name);
    const QByteArray keptCupsPpd = ov::test::readFile(cupsPpd);
    const QByteArray keptOwnPpd = ov::test::readFile(ownPpd);
    ASSERT_FALSE(keptCupsPpd.isEmpty());
    ASSERT_FALSE(keptOwnPpd.isEmpty());
    wz()->EditField3->setText(name);
    wz()->EditField4->setText("Dispatch bench");

    wz()->instAnotherBtn->click();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(wz()->EditField3->text(), "My Printer");
    EXPECT_TRUE(wz()->EditField4->text().isEmpty());

    go(7);
    wz()->EditField3->setText(name);
    ui.ui.cautions.clear();
    ui.ui.cautionAnswers = {0};  // "Overwrite"
    wz()->nextBtn7->click();
    ASSERT_EQ(ui.ui.cautions.size(), 1);
    EXPECT_TRUE(
        ui.ui.cautions[0].startsWith("A printer named \"ovwiz Kept Labels\" is already "
                                     "installed"))
        << ui.ui.cautions[0].toStdString();
    EXPECT_EQ(page(), 8);

    wz()->backBtn8->click();
    EXPECT_EQ(page(), 7);
    w->MainTabs->setSelectedCell(0);  // the Install tab: the wizard starts again
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(lpstat({"-p", q}).contains("printer " + q + " ")) << lpstat({"-p"}).toStdString();
    EXPECT_EQ(lpstat({"-v", q}).trimmed(),
              "device for " + q + ": vusb://ZX423?serial=WZ3&Opt=BXVG");
    EXPECT_EQ(ov::test::readFile(cupsPpd), keptCupsPpd);
    EXPECT_EQ(ov::test::readFile(ownPpd), keptOwnPpd);
    UtilityMod::GetInstalledPrinters();
    EXPECT_TRUE(UtilityMod::InstalledPrinters.HasKey(name));
    CupsServer::tool({"lpadmin", "-x", q});
}
