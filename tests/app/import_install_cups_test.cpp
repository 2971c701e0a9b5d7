// Settings exported by the maintenance page, imported and installed through the
// printer-selection window against the private cupsd: on a USB printer of the
// stand-in backends and on a socket printer at a listener on loopback.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/AppTestSupport.h"
#include "app/Window1.h"
#include "catalogue/LabelSize.h"
#include "catalogue/PrinterModel.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "maintenance/ExportFile.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "ppd/SettingsLines.h"
#include "queues/TestLabel.h"
#include "support/TestEnv.h"
#include "app/NetworkQueueCases.h"
#include "wizard/PrinterSelWindow.h"
#include "wizard/SetupWizard.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

namespace {

// A network label printer that takes every connection and drops what it sends.
class Listener : public QTcpServer {
public:
    Listener() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* c = nextPendingConnection()) {
                connect(c, &QTcpSocket::readyRead, c, [c] { c->readAll(); });
                connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            }
        });
    }
};

QString lpstat(const QStringList& args) {
    return CupsServer::tool(QStringList{"lpstat"} + args).outText();
}

// The settings lines of a PPD as key=value.
QMap<QString, QString> settingsOf(const QByteArray& ppd) {
    QMap<QString, QString> out;
    for (const auto& [k, v] : UtilityMod::readSettingsLines(QString::fromUtf8(ppd))) out[k] = v;
    return out;
}

}  // namespace

class ImportInstallCups : public ::testing::Test {
protected:
    void SetUp() override {
        OV_REQUIRE_CUPS();
        App::resetForTests();
        App::osver = App::kLinuxOsver;
        App::driverType = "Zevoviv";
        root = std::make_unique<ov::test::TempRoot>();
        ASSERT_TRUE(apptest::installPassthroughFilter(root->path("")));
        QDir().mkpath(ov::paths().ppdDir());
        ASSERT_TRUE(CupsServer::useStandInBackends(fixtures.path()));
        w = apptest::openOnTheWizard();
        w->wizard->printWaitMs = 50;
        w->wizard->showExtractionEditor = [] { ADD_FAILURE() << "no extraction here"; };
        // The test label is printed on the first size.
        ov::setTestSizeChooser([](const QStringList&) { return QStringLiteral("0"); });
        // The catalogue's model of the exported settings.
        model = std::make_shared<UtilityMod::PrinterModel>("ZX420");
        UtilityMod::printerModels = {model};
        w->wizard->printerModelPop->clear();
        w->wizard->printerModelPop->addItem(model->Model, QVariant::fromValue(model));
    }
    void TearDown() override {
        ov::setTestSizeChooser({});
        CupsServer::stopUsingStandInBackends();
        apptest::closeTheWindow();
        UtilityMod::sizes.clear();
        UtilityMod::model.reset();
        UtilityMod::printerModels.clear();
        root.reset();
        App::resetForTests();
    }

    // Step 3 and 4 of the selection window: the queue's name, then the install.
    void nameAndInstall(printerSelWindow* sel, const QString& name) {
        sel->TextField3->setText(name);
        sel->nextBtn2->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 3);
        sel->addPrinterBtn->click();
    }

    // The wizard ended on its installing page with the queue of name on the
    // chosen device, carrying the imported settings; the queue is then removed.
    void expectInstalledAt(const QString& name, const QString& deviceUri) {
        const QString q = UtilityMod::cupsQueueName(name);
        EXPECT_EQ(w->PagePanel3->currentIndex(), 15) << ui.ui.messages.join('|').toStdString();
        EXPECT_TRUE(lpstat({"-v", q}).trimmed().startsWith("device for " + q + ": " + deviceUri))
            << lpstat({"-v"}).toStdString() << q.toStdString();
        expectImportedQueue(q);
        CupsServer::tool({"lpadmin", "-x", q});
    }

    // A queue's settings as the maintenance page exports them, with a connection
    // and a shared flag of another printer, written to a file and imported; the
    // model's printer group and resolutions when given.
    void importExportedSettings(const QString& group = {}, const QString& resolutions = {}) {
        UtilityMod::SetPrintSetDefaults();
        if (!group.isEmpty()) printerVars.setValue("prinGroup", group);
        if (!resolutions.isEmpty()) printerVars.setValue("DPIOpts", resolutions);
        printerVars.setValue("Name", "Exported Queue");
        printerVars.setValue("Model", "ZX420");
        printerVars.setValue("Language", "Z");
        printerVars.setValue("Type", "DT");
        printerVars.setValue("Location", "Dispatch bench");
        printerVars.setValue("checkOutOfPaper", true);
        printerVars.setValue("over", 2);
        printerVars.setValue("darkThreshold", "150");
        printerVars.setValue("Connection", "Bonjour");
        printerVars.setValue("Backend", "ddri://10.9.0.7:9100/?name=old");
        printerVars.setValue("Address", "Old Printer @ elsewhere");
        printerVars.setValue("isShared", true);
        const UtilityMod::LabelSizeList sizes = {
            UtilityMod::makeLabelSize("4x6", 4, 6, 0, false),
            UtilityMod::makeLabelSize("2.25x1.25", 2.25, 1.25, 0, false)};
        QString error;
        const QString text = ov::settingsExportText(printerVars, sizes, 1, &error);
        ASSERT_FALSE(text.isEmpty()) << error.toStdString();
        const QString file = exportDir.path() + "/" + ov::exportFileName("Exported Queue");
        ASSERT_TRUE(ov::test::writeFile(file, text.toUtf8()));
        exported = {sizes[0]->InternalName(), sizes[1]->InternalName()};

        // What the import reads back, over settings of another kind of install.
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::sizes.clear();
        const ov::SettingsImport in =
            ov::parseSettingsExport(QString::fromUtf8(ov::test::readFile(file)));
        ASSERT_TRUE(in.ok) << in.error.toStdString();
        ov::applySettingsImport(in);
        ASSERT_EQ(UtilityMod::model, model);
        // The file says the printer was shared; whatever the import left, the
        // window sets sharing for the chosen printer.
        printerVars.setValue("isShared", true);
    }

    // Runs the window as the frame shows it after an import, driving its steps
    // with steps once it is up.
    void runSelection(const std::function<void(printerSelWindow*)>& steps) {
        bool ran = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* sel = qobject_cast<printerSelWindow*>(QApplication::activeModalWidget());
            if (!sel || ran) return;
            ran = true;
            poll.stop();
            steps(sel);
            if (sel->isVisible()) sel->done(QDialog::Rejected);
        });
        poll.start();
        printerSelWindow::showForImport(w->wizard);
        EXPECT_TRUE(ran);
    }

    // The new queue carries the imported settings and sizes and is not shared.
    void expectImportedQueue(const QString& q) {
        const QByteArray ppd = ov::test::readFile(CupsServer::serverRoot() + "/ppd/" + q + ".ppd");
        ASSERT_FALSE(ppd.isEmpty());
        const QMap<QString, QString> s = settingsOf(ppd);
        EXPECT_EQ(s.value("Model"), "ZX420");
        EXPECT_EQ(s.value("Location"), "Dispatch bench");
        EXPECT_EQ(s.value("checkOutOfPaper"), "True");
        EXPECT_EQ(s.value("over"), "2");
        EXPECT_EQ(s.value("darkThreshold"), "150");
        EXPECT_EQ(s.value("isShared"), "False");
        EXPECT_FALSE(ppd.contains("*APRemoteQueueID")) << "installed as a shared printer";
        const QString sizes = CupsServer::tool({"lpoptions", "-p", q, "-l"}).outText();
        EXPECT_TRUE(sizes.contains(" " + exported[0])) << sizes.toStdString();
        EXPECT_TRUE(sizes.contains(" *" + exported[1])) << sizes.toStdString();
    }

    ov::test::ScopedUi ui;
    std::unique_ptr<ov::test::TempRoot> root;
    QTemporaryDir fixtures;
    QTemporaryDir exportDir;
    Window1* w = nullptr;
    UtilityMod::PrinterModelRef model;
    QStringList exported;  // the internal names of the exported sizes, default last
};

TEST_F(ImportInstallCups, OnAStandInUsbPrinter) {
    OV_REQUIRE_ROOT(
        "the USB printers are listed by a backend run as root, and it runs only when root owns it");
    ASSERT_TRUE(CupsServer::writeDevices(fixtures.path(), "vusb",
                                         "direct vusb://Zevoviv/ZX420?serial=IM1 \"Zevoviv ZX420\" "
                                         "\"ZX420\" \"MFG:Zevoviv;MDL:ZX420;\" \"\"\n"));
    importExportedSettings();
    const QString name = "ovimp Usb";
    runSelection([&](printerSelWindow* sel) {
        sel->connectionPop->setCurrentText("USB Connected Printer");
        sel->nextBtn->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 1) << ui.ui.messages.join('|').toStdString();
        ASSERT_EQ(sel->printerPop->currentText(), "Zevoviv ZX420 - Using Ostrevane Backend");
        sel->nextBtn1->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 2);
        nameAndInstall(sel, name);
    });
    expectInstalledAt(name, "vusb://Zevoviv/ZX420?serial=IM1");
}

// A printer of the bitmap group keeps its own USB scheme, and the model's
// resolutions stay on offer, as on the queue the settings were exported from.
TEST_F(ImportInstallCups, ABitmapGroupPrinterKeepsItsSchemeAndResolutions) {
    OV_REQUIRE_ROOT(
        "the USB printers are listed by a backend run as root, and it runs only when root owns it");
    ASSERT_TRUE(CupsServer::writeDevices(fixtures.path(), "vusb",
                                         "direct vusb://Zevoviv/ZX420?serial=BM1 \"Zevoviv ZX420\" "
                                         "\"ZX420\" \"MFG:Zevoviv;MDL:ZX420;\" \"\"\n"));
    importExportedSettings("BMP", "203,300");
    const QString name = "ovimp Bitmap";
    runSelection([&](printerSelWindow* sel) {
        sel->connectionPop->setCurrentText("USB Connected Printer");
        sel->nextBtn->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 1) << ui.ui.messages.join('|').toStdString();
        sel->nextBtn1->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 2);
        nameAndInstall(sel, name);
    });
    const QString q = UtilityMod::cupsQueueName(name);
    QString resolutions;
    for (const QString& line : CupsServer::tool({"lpoptions", "-p", q, "-l"}).outText().split('\n'))
        if (line.startsWith("Resolution")) resolutions = line;
    EXPECT_TRUE(resolutions.contains("203dpi") && resolutions.contains("300dpi"))
        << resolutions.toStdString();
    expectInstalledAt(name, "vusbu://Zevoviv/ZX420?serial=BM1");
}

TEST_F(ImportInstallCups, OnASocketPrinterAtALoopbackListener) {
    Listener printer;
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(printer.serverPort());
    importExportedSettings();
    const QString name = "ovimp Socket";
    runSelection([&](printerSelWindow* sel) {
        sel->connectionPop->setCurrentText("Network Connected Printer");
        sel->nextBtn->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 1);
        sel->PopupMenu1->setCurrentText("HP Jet Direct - RAW");
        sel->TextField2->setText("127.0.0.1");
        sel->TextField1->setText(port);
        sel->CheckBox1->setChecked(false);
        sel->nextBtn1->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 2)
            << (ui.ui.messages + ui.ui.cautions).join('|').toStdString();
        nameAndInstall(sel, name);
    });
    expectInstalledAt(name, "socket://127.0.0.1:" + port);
}

// A name an installed queue has: after Overwrite a refused install leaves the
// old queue as it was; the install then replaces it on the same queue name.
TEST_F(ImportInstallCups, AnInstalledQueueOfTheNameIsReplacedOnlyByTheInstall) {
    Listener first, second;
    ASSERT_TRUE(first.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(second.listen(QHostAddress::LocalHost, 0));
    const QString name = "ovimp Same";
    const QString q = UtilityMod::cupsQueueName(name);
    auto toSocket = [&](printerSelWindow* sel, const Listener& printer) {
        sel->connectionPop->setCurrentText("Network Connected Printer");
        sel->nextBtn->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 1);
        sel->PopupMenu1->setCurrentText("HP Jet Direct - RAW");
        sel->TextField2->setText("127.0.0.1");
        sel->TextField1->setText(QString::number(printer.serverPort()));
        sel->CheckBox1->setChecked(false);
        sel->nextBtn1->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 2)
            << (ui.ui.messages + ui.ui.cautions).join('|').toStdString();
        sel->TextField3->setText(name);
        sel->nextBtn2->click();
        ASSERT_EQ(sel->MainTabs->currentIndex(), 3);
    };
    auto deviceOf = [&] { return lpstat({"-v", q}).trimmed().toStdString(); };
    const std::string firstUri =
        ("device for " + q + ": socket://127.0.0.1:" + QString::number(first.serverPort()))
            .toStdString();

    importExportedSettings();
    runSelection([&](printerSelWindow* sel) {
        toSocket(sel, first);
        sel->addPrinterBtn->click();
    });
    ASSERT_EQ(deviceOf(), firstUri) << ui.ui.messages.join('|').toStdString();
    ASSERT_TRUE(ui.ui.cautions.isEmpty());

    // Overwrite, then a model the catalogue does not hold: the old queue stays.
    importExportedSettings();
    printerVars.setValue("Model", "ZX999");
    runSelection([&](printerSelWindow* sel) {
        toSocket(sel, second);
        sel->addPrinterBtn->click();
        EXPECT_TRUE(sel->isVisible());
    });
    ASSERT_EQ(ui.ui.cautions.size(), 1);
    EXPECT_TRUE(ui.ui.cautions[0].startsWith("A printer named \"ovimp Same\" is already installed"))
        << ui.ui.cautions[0].toStdString();
    EXPECT_TRUE(ui.ui.messages.last().contains("ZX999"));
    EXPECT_EQ(deviceOf(), firstUri);

    // Overwrite and install: one queue of the name, on the second printer. The
    // old queue was paused with jobs waiting: it stays paused, its jobs kept.
    ASSERT_EQ(CupsServer::tool({"cupsdisable", q}).exitCode, 0);
    const QString job = exportDir.path() + "/waiting.txt";
    ASSERT_TRUE(ov::test::writeFile(job, "^XA^FDwaiting^FS^XZ\n"));
    QStringList waiting;
    for (int i = 0; i < 3; ++i) {
        const QString said = CupsServer::tool({"lp", "-d", q, "-o", "raw", job}).outText();
        ASSERT_TRUE(said.startsWith("request id is " + q + "-")) << said.toStdString();
        waiting << said.section(' ', 3, 3);
    }
    importExportedSettings();
    runSelection([&](printerSelWindow* sel) {
        toSocket(sel, second);
        sel->addPrinterBtn->click();
    });
    EXPECT_EQ(ui.ui.cautions.size(), 2);
    EXPECT_TRUE(lpstat({"-p", q}).contains("disabled")) << lpstat({"-p", q}).toStdString();
    const QString jobs = lpstat({"-o", q});
    for (const QString& id : waiting) EXPECT_TRUE(jobs.contains(id + " ")) << jobs.toStdString();
    expectInstalledAt(name, "socket://127.0.0.1:" + QString::number(second.serverPort()));
    EXPECT_FALSE(lpstat({"-v"}).contains(q, Qt::CaseInsensitive));
}

// The network queues of the table, made on the window's network page: the
// connection step's network row, the protocol, address and queue field, Next
// (the address check), the name and the install.
TEST_F(ImportInstallCups, NetworkQueuesPrintWhereTheUserPointedThem) {
    nettest::NetworkBench bench("ovnets");
    ASSERT_TRUE(bench.open());
    int row = 0;
    for (const nettest::NetworkCase& c : nettest::networkCases()) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("ovnets Row %1").arg(++row);
        int jobsBefore = 0;
        bool installed = false;
        importExportedSettings();
        runSelection([&](printerSelWindow* sel) {
            sel->connectionPop->setCurrentText("Network Connected Printer");
            sel->nextBtn->click();
            ASSERT_EQ(sel->MainTabs->currentIndex(), 1);
            sel->PopupMenu1->setCurrentText(c.protocol);
            if (c.secondVisit) {
                sel->backBtn1->click();
                ASSERT_EQ(sel->MainTabs->currentIndex(), 0);
                sel->nextBtn->click();
                ASSERT_EQ(sel->MainTabs->currentIndex(), 1);
            }
            sel->TextField2->setText(bench.fill(c, c.address));
            sel->TextField1->setText(bench.fill(c, c.field));
            sel->CheckBox1->setChecked(c.useDefault);
            const int probesBefore = bench.connections(c);
            ui.ui.messages.clear();
            ui.ui.cautions.clear();
            sel->nextBtn1->click();
            if (!*c.uri) {
                EXPECT_EQ(ui.ui.messages, QStringList{bench.fill(c, c.refusal)});
                EXPECT_TRUE(ui.ui.cautions.isEmpty()) << ui.ui.cautions.join('|').toStdString();
                EXPECT_EQ(sel->MainTabs->currentIndex(), 1);
                return;
            }
            ASSERT_EQ(sel->MainTabs->currentIndex(), 2)
                << (ui.ui.messages + ui.ui.cautions).join('|').toStdString();
            if (bench.countsProbes(c)) {
                EXPECT_EQ(bench.connections(c), probesBefore + 1) << "the probe";
            }
            jobsBefore = bench.jobs(c, UtilityMod::cupsQueueName(name));
            nameAndInstall(sel, name);
            installed = true;
        });
        if (!installed) continue;
        const QString q = UtilityMod::cupsQueueName(name);
        EXPECT_EQ(w->PagePanel3->currentIndex(), 15) << ui.ui.messages.join('|').toStdString();
        bench.expectQueue(c, q, jobsBefore);
        CupsServer::tool({"lpadmin", "-x", q});
    }
}
