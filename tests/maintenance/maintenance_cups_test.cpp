// The maintenance actions against the private cupsd, on queues whose PPDs the
// PPD writer made and whose printer is the capture backend: the exact bytes of
// calibrate and reset, a disabled queue holding jobs in the viewer (delete one,
// delete all, pause, resume), deletion, the USB backend's delay and chunk size
// in the device URI, and a raw file from a folder with a blank.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include "catalogue/LabelSize.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/InstallPaths.h"
#include "discovery/InstalledPrinters.h"
#include "maintenance/ExpertOptions.h"
#include "maintenance/MaintenancePage.h"
#include "maintenance/PrinterCommands.h"
#include "maintenance/QueueRoads.h"
#include "maintenance/QueueStatus.h"
#include "maintenance/QueueViewer.h"
#include "ppd/Edition.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "ppd/Template.h"
#include "settings/AdvancedSettings.h"
#include "settings/PrinterRawSend.h"
#include "maintenance/MaintenanceFixtures.h"
#include "support/TestEnv.h"

using ov::test::CupsServer;
using UtilityMod::printerVars;

namespace {

// Runs lpstat against the private scheduler and returns its standard output as text.
QString lpstat(const QStringList& args) {
    return CupsServer::tool(QStringList{"lpstat"} + args).outText();
}

// Counts the non-empty lines of "lpstat -o queue", one per queued job, giving 0 for an empty
// queue.
int jobCount(const QString& queue) {
    return int(lpstat({"-o", queue}).split('\n', Qt::SkipEmptyParts).size());
}

}  // namespace

class MaintenanceCups : public ::testing::Test {
protected:
    void SetUp() override {
        OV_REQUIRE_CUPS();
        maintenancetest::zevovivOnLinux();
    }
    // Deletes the viewer singleton if a test left it open, then cancels jobs and removes every
    // queue in made, so no queue outlives its test.
    void TearDown() override {
        if (returneddata::exists()) delete returneddata::instance();
        for (const QString& q : made) {
            CupsServer::tool({"cancel", "-a", q});
            CupsServer::tool({"lpadmin", "-x", q});
        }
    }
    // Settings of a queue and its PPD from the writer.
    QString writePpd(const QString& name, const QString& language) {
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("Name", name);
        printerVars.setValue("Make", "Zevoviv");
        printerVars.setValue("Model", "ZX420");
        printerVars.setValue("Language", language);
        UtilityMod::sizes = {UtilityMod::makeLabelSize("Label 4 x 6", 4, 6, 0, false)};
        UtilityMod::defaultSizeIndex = 0;
        QString why;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void.
        EXPECT_TRUE(UtilityMod::MakePPD(&why)) << why.toStdString();
        return printerVars.textOr("PPDLoc");
    }
    // A queue whose printer is the capture backend.
    QString captureQueue(const QString& name, const QString& language = "Z") {
        const QString ppd = writePpd(name, language);
        // The queue name is the PPD's base name: "ovm calibrate" gives "ovmcalibrate", as the
        // first test asserts.
        const QString q = QFileInfo(ppd).completeBaseName();
        const auto r =
            CupsServer::tool({"lpadmin", "-p", q, "-E", "-v", "capture://" + q, "-P", ppd});
        EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
        made << q;
        return q;
    }
    QStringList made;
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
};

TEST_F(MaintenanceCups, CalibrateAndResetReachThePrinterExactly) {
    const QString q = captureQueue("ovm calibrate");
    ASSERT_EQ(q, "ovmcalibrate");
    const QList<QByteArray> sent = {ov::calibrateCommandBytes("Z", true),
                                    ov::calibrateCommandBytes("z", false),
                                    ov::calibrateCommandBytes("E", false),
                                    ov::calibrateCommandBytes("D", false),
                                    ov::calibrateCommandBytes("TSPL", false),
                                    ov::resetCommandBytes("E"),
                                    ov::resetCommandBytes("D"),
                                    ov::resetCommandBytes("TPCL"),
                                    ov::resetCommandBytes("IPL"),
                                    ov::resetCommandBytes("LP")};
    // The first literal is split after its escape so the following C, a hex digit, is not read
    // into it.
    const QList<QByteArray> expected = {QByteArray("\x10"
                                                   "CT~~CD,~CC^~CT~\r\n~JC\r\n\r\n"),
                                        "~JC\r\n\r\n",
                                        "xa\r\n",
                                        QByteArray("\x02K}Q\r\n", 6),
                                        "AUTODETECT\r\n",
                                        "^default\r\n",
                                        QByteArray("\x01#\r\n", 4),
                                        "\x1bWR\r\n",
                                        "D\r\n",
                                        "\r\n"};
    ASSERT_EQ(sent, expected);
    // An empty QString means the send succeeded. Sends go out in list order, and the captures are
    // compared in that order.
    for (const QByteArray& bytes : sent) ASSERT_EQ(ov::sendRawToQueue(q, bytes), QString());
    // Waits for as many captures as there are expected entries and returns them in arrival order.
    EXPECT_EQ(CupsServer::captures("capture", q, int(expected.size())), expected);
}

TEST_F(MaintenanceCups, DisabledQueueWithJobsInTheViewer) {
    const QString q = captureQueue("ovm status");
    // A disabled queue holds its jobs, so all three stay listed.
    ASSERT_EQ(CupsServer::tool({"cupsdisable", q}).exitCode, 0);
    const QString file = root.path("job.txt");
    ov::test::writeFile(file, "^XA^FDx^FS^XZ\n");
    const QStringList titles = {"Shipping Label for Order 4471",
                                "A job title that is much longer than thirty-one characters",
                                "third"};
    for (const QString& t : titles)
        ASSERT_EQ(CupsServer::tool({"lp", "-d", q, "-t", t, "-o", "raw", file}).exitCode, 0);
    ASSERT_EQ(jobCount(q), 3);

    // The test expects a status line, a heading row, one row per job with titles cut to 31
    // characters, and then one row of empty cells.
    const ov::QueueStatus st = ov::readQueueStatus(q);
    ASSERT_TRUE(st.read) << st.error.toStdString();
    EXPECT_EQ(st.listing.statusLine, q + " is not ready");
    EXPECT_EQ(st.statusText, "The printer is paused");
    EXPECT_EQ(st.gpaused, 1);
    EXPECT_EQ(st.listing.headings, QStringList({"Rank", "Owner", "Job", "File(s)", "Total Size"}));
    ASSERT_EQ(st.listing.rows.size(), 4);
    EXPECT_EQ(st.listing.rows[0][0], "1st");
    EXPECT_EQ(st.listing.rows[0][3], titles[0]);
    EXPECT_EQ(st.listing.rows[1][3], titles[1].left(31));
    EXPECT_EQ(st.listing.rows[2][3], "third");
    EXPECT_TRUE(st.listing.rows[0][4].endsWith("bytes")) << st.listing.rows[0][4].toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ov::isJobNumber(st.listing.rows[i][2]));
    EXPECT_EQ(st.listing.rows[3], QStringList({"", "", "", "", ""}));

    // The viewer: delete the first job, its rows come again from CUPS.
    returneddata* w = returneddata::showStatus(q, "ovm status", st);
    const QString firstJob = w->queuelist->item(0, 2)->text();
    // Clicking column 5 of a row deletes that job. The rows are read again, so the second job
    // moves up to rank "1st".
    w->queuelist_CellClick(0, 5);
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    EXPECT_EQ(jobCount(q), 2);
    // lpstat names jobs "queue-number". The trailing space keeps job 1 from matching job 12.
    EXPECT_FALSE(lpstat({"-o", q}).contains(q + "-" + firstJob + " "));
    ASSERT_EQ(w->queuelist->rowCount(), 3);
    EXPECT_EQ(w->queuelist->item(0, 3)->text(), titles[1].left(31));
    EXPECT_EQ(w->queuelist->item(0, 0)->text(), "1st");

    // Resume: the queue prints its jobs; pause again.
    w->pauseCanv_MouseUp();
    EXPECT_EQ(w->gpaused, 0);
    EXPECT_FALSE(lpstat({"-p", q}).contains("disabled"));
    EXPECT_EQ(CupsServer::captures("capture", q, 2).size(), 2);
    w->pauseCanv_MouseUp();
    EXPECT_EQ(w->gpaused, 1);
    EXPECT_EQ(w->queuestatus->text(), "The printer is paused");
    EXPECT_TRUE(lpstat({"-p", q}).contains("disabled"));

    // Delete all: the jobs go and the window closes.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(CupsServer::tool({"lp", "-d", q, "-t", "again", "-o", "raw", file}).exitCode, 0);
    ASSERT_EQ(jobCount(q), 2);
    // Becomes null once the viewer object is deleted.
    QPointer<returneddata> open = w;
    w->PushButton2_Action();
    // Runs pending deferred deletions, so a window closed with deleteLater is gone before the
    // check, with no event loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(jobCount(q), 0);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
}

TEST_F(MaintenanceCups, QueueNamedNotebookIsReady) {
    const QString q = captureQueue("Notebook");
    const ov::QueueStatus st = ov::readQueueStatus(q);
    ASSERT_TRUE(st.read);
    EXPECT_EQ(st.gpaused, 0);
    EXPECT_EQ(st.statusText, "The printer is ready to print");
    // With no jobs the headings read "File" and "Total" instead of "File(s)" and "Total Size", and
    // there are no rows.
    EXPECT_EQ(st.listing.headings, QStringList({"Rank", "Owner", "Job", "File", "Total"}));
    EXPECT_TRUE(st.listing.rows.isEmpty());
    // An unknown queue is read as nothing, with lpq's reason.
    const ov::QueueStatus none = ov::readQueueStatus("ovm_nosuch");
    EXPECT_FALSE(none.read);
    EXPECT_FALSE(none.error.isEmpty());
}

TEST_F(MaintenanceCups, DeleteAsksThenRemovesQueueAndPpd) {
    const QString q = captureQueue("ovm delete");
    const QString ppd = printerVars.textOr("PPDLoc");
    // InstalledPrinters is keyed by the display name "ovm delete", not by the queue name.
    UtilityMod::GetInstalledPrinters();
    ASSERT_TRUE(UtilityMod::InstalledPrinters.HasKey("ovm delete"));

    // A false answer must leave the queue, its PPD and the installed list untouched.
    ui.ui.answers = {false};
    ov::deleteQueueAndRescan(q);
    EXPECT_EQ(ui.ui.questions, QStringList({"Are you sure you want to delete this printer?"}));
    EXPECT_TRUE(lpstat({"-p", q}).contains(q));
    EXPECT_TRUE(QFileInfo::exists(ppd));
    EXPECT_TRUE(UtilityMod::InstalledPrinters.HasKey("ovm delete"));

    ui.ui.answers = {true};
    ov::deleteQueueAndRescan(q);
    EXPECT_EQ(ui.ui.messages, QStringList({"Printer deleted"}));
    EXPECT_NE(CupsServer::tool({"lpstat", "-p", q}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(ppd));
    EXPECT_FALSE(UtilityMod::InstalledPrinters.HasKey("ovm delete"));
}

// The values are appended to the URI as Buf and Chu, and the delay also goes into the PPD's
// settings line. With "0" and "" both are dropped again.
TEST_F(MaintenanceCups, DelayAndChunkSizeGoIntoTheUsbUri) {
    writePpd("ovm usb", "Z");
    printerVars.setValue("Backend", "vusb://ZX420?serial=K1");
    printerVars.setValue("Address", "ZX420");
    printerVars.setValue("Connection", "USB");
    QString error;
    ASSERT_TRUE(ov::storeDelayAndChunk(printerVars, "25", "4096", &error));
    // Recorded before rewriteQueue makes the queue, so TearDown removes it even if an assertion
    // below fails.
    made << "ovmusb";
    ASSERT_TRUE(ov::rewriteQueue());
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    EXPECT_TRUE(
        lpstat({"-v", "ovmusb"}).contains("vusb://ZX420?serial=K1&Opt=BXVG&Buf=25&Chu=4096"))
        << lpstat({"-v", "ovmusb"}).toStdString();
    // The settings lines of the new PPD carry them too.
    const QByteArray ppd = ov::test::readFile(printerVars.textOr("PPDLoc"));
    EXPECT_TRUE(ppd.contains("slowdown=25;")) << ppd.left(200).toStdString();

    ASSERT_TRUE(ov::storeDelayAndChunk(printerVars, "0", "", &error));
    ASSERT_TRUE(ov::rewriteQueue());
    const QString uri = lpstat({"-v", "ovmusb"});
    EXPECT_TRUE(uri.contains("vusb://ZX420?serial=K1&Opt=BXVG")) << uri.toStdString();
    EXPECT_FALSE(uri.contains("&Buf=")) << uri.toStdString();
    EXPECT_FALSE(uri.contains("&Chu=")) << uri.toStdString();
    EXPECT_FALSE(ov::test::readFile(printerVars.textOr("PPDLoc")).contains("slowdown="));
}

TEST_F(MaintenanceCups, FileFromAFolderWithABlankArrivesIntact) {
    const QString q = captureQueue("ovm file");
    QByteArray bytes("^XA\r\n^FO50,50^FDblank folder^FS\r\n^XZ\r\n");
    // Added separately because the QByteArray constructor from a C string stops at a zero byte.
    bytes.append(char(0));
    bytes.append("\xff\x1b", 2);
    const QString file = root.path("my labels/label 1.zpl");
    ASSERT_TRUE(ov::test::writeFile(file, bytes));
    // The path with its blanks is passed as a single argument, and -l sends the file raw.
    EXPECT_EQ(ov::fileSendArgv(q, file), QStringList({"/usr/bin/lpr", "-l", "-P", q, file}));
    ASSERT_EQ(ov::sendFileRaw(q, file), QString());
    EXPECT_EQ(CupsServer::captures("capture", q, 1), QList<QByteArray>({bytes}));
    // Gone since it was chosen: nothing is sent, and the person is told.
    EXPECT_FALSE(ov::sendFileRaw(q, root.path("my labels/gone.zpl")).isEmpty());
    EXPECT_FALSE(ov::sendFileRaw("ovm_nosuch", file).isEmpty());
}

TEST_F(MaintenanceCups, AdjustDefaultSettingsKeepsQueueAndUri) {
    writePpd("ovm adjust", "Z");
    printerVars.setValue("Backend", "vusb://ZX420?serial=K7");
    printerVars.setValue("Address", "ZX420");
    printerVars.setValue("Connection", "USB");
    printerVars.setValue("Location", "Dock 4");
    made << "ovmadjust";
    ASSERT_TRUE(ov::rewriteQueue());
    const QString ppd = printerVars.textOr("PPDLoc");
    const QString uri = lpstat({"-v", "ovmadjust"});
    ASSERT_TRUE(uri.contains("vusb://ZX420?serial=K7&Opt=BXVG")) << uri.toStdString();

    ov::RecordingFrame frame;
    ov::setFrame(&frame);
    QWidget form;
    QWidget page(&form);
    MaintenancePage maint(&form, &page);
    maint.port->addRow("ovm adjust", QStringLiteral("ovmadjust"));
    maint.port->setCurrentIndex(1);
    // Cancel: the PPD keeps its bytes and time, the queue its URI.
    const QByteArray before = ov::test::readFile(ppd);
    const QDateTime written = QFileInfo(ppd).lastModified();
    // The pause makes any rewrite of the PPD show up as a later modification time.
    QThread::msleep(20);
    // The zero-delay timer fires inside the event loop that the click runs, and acts on the
    // settings window it opened.
    QTimer::singleShot(0, [] { advancedSettings::instance()->cancelBtn_Action(); });
    maint.maintAdjDefBtn->click();
    EXPECT_EQ(ov::test::readFile(ppd), before);
    EXPECT_EQ(QFileInfo(ppd).lastModified(), written);
    EXPECT_EQ(lpstat({"-v", "ovmadjust"}), uri);

    // Save with a darker setting: same queue, same URI, the new default in its
    // PPD. The queue was paused with jobs waiting: it stays paused and rejecting
    // with its jobs, none printed.
    ASSERT_EQ(CupsServer::tool({"cupsdisable", "ovmadjust"}).exitCode, 0);
    const QString file = root.path("waiting.txt");
    ov::test::writeFile(file, "^XA^FDwaiting^FS^XZ\n");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(CupsServer::tool({"lp", "-d", "ovmadjust", "-o", "raw", file}).exitCode, 0);
    ASSERT_EQ(CupsServer::tool({"cupsreject", "ovmadjust"}).exitCode, 0);
    ASSERT_EQ(jobCount("ovmadjust"), 3);
    QTimer::singleShot(0, [] {
        advancedSettings* a = advancedSettings::instance();
        // Sets the value before setadvanced so the settings window picks it up ahead of saving.
        UtilityMod::printerVars.setValue("defHeat", "12");
        a->setadvanced();
        a->saveBtn_Action();
    });
    maint.maintAdjDefBtn->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('\n').toStdString();
    EXPECT_EQ(lpstat({"-v", "ovmadjust"}), uri);
    EXPECT_TRUE(lpstat({"-l", "-p", "ovmadjust"}).contains("Location: Dock 4"));
    EXPECT_TRUE(ov::test::readFile(ppd).contains("defHeat=12;"));
    EXPECT_TRUE(lpstat({"-p", "ovmadjust"}).contains("disabled"))
        << lpstat({"-p", "ovmadjust"}).toStdString();
    EXPECT_TRUE(lpstat({"-a", "ovmadjust"}).contains("not accepting"));
    EXPECT_EQ(jobCount("ovmadjust"), 3);
    EXPECT_EQ(frame.windowHeight(), 568);
    // Detaches the recording frame before it goes out of scope.
    ov::setFrame(nullptr);
}
