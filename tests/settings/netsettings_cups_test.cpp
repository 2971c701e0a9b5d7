// The overlay's network settings and the console's commands through the real lpr
// and the private cupsd to a raw queue whose printer is a listening socket of
// this test; refused jobs are told; a queue name is only ever one argument.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QtTest/QTest>

#include <functional>

#include "controls/LocalisedControls.h"
#include "core/Frame.h"
#include "core/WindowState.h"
#include "ppd/PrinterVars.h"
#include "settings/CommandWin.h"
#include "settings/NetSettings.h"
#include "settings/SpoolPurge.h"
#include "support/OwnScheduler.h"
#include "support/TestEnv.h"

using ov::test::CupsServer;

namespace {

// A printer on 127.0.0.1 behind a raw socket:// queue.
class FakePrinter {
public:
    FakePrinter() { server.listen(QHostAddress::LocalHost, 0); }
    QString uri() const {
        return QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(server.serverPort());
    }
    // One job: everything sent on the next connection until the sender closes.
    QByteArray receive(int timeoutMs = 30000) {
        QByteArray data;
        if (!server.waitForNewConnection(timeoutMs)) return "<no connection>";
        QTcpSocket* s = server.nextPendingConnection();
        QElapsedTimer t;
        t.start();
        while (s->state() == QAbstractSocket::ConnectedState && t.elapsed() < timeoutMs) {
            s->waitForReadyRead(200);
            data += s->readAll();
        }
        data += s->readAll();
        delete s;
        return data;
    }
    // True when nothing connects within ms.
    bool quietFor(int ms) { return !server.waitForNewConnection(ms); }
    QTcpServer server;
};

bool addRawQueue(const QString& name, const FakePrinter& printer) {
    const auto r =
        CupsServer::tool({"lpadmin", "-p", name, "-E", "-v", printer.uri(), "-m", "raw"});
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    return r.exitCode == 0;
}

void removeQueue(const QString& name) {
    CupsServer::tool({"cancel", "-a", name});
    CupsServer::tool({"lpadmin", "-x", name});
}

// What the spool of the scheduler of `tool` keeps of a job that carried key.
class KeyInTheSpool {
public:
    using Tool = std::function<ov::CommandResult(const QStringList&)>;
    KeyInTheSpool(const QString& spool, const QByteArray& key, const QString& queue, Tool tool)
        : m_spool(spool), m_key(key), m_queue(queue), m_tool(std::move(tool)) {}

    // The spooled files that hold the key (the spool is root's and lp's when the
    // tests run as root; run by a user, the scheduler's own files are the user's).
    QStringList files() const {
        QStringList out;
        for (const QString& f : m_spool.entryList(QDir::Files))
            if (ov::test::readFile(m_spool.filePath(f)).contains(m_key)) out << f;
        return out;
    }
    // The queue's jobs among the completed, cancelled and aborted ones.
    QString ended() const {
        return m_tool({"lpstat", "-W", "completed", "-o", m_queue}).outText().trimmed();
    }
    // The queue's one waiting job ("QUEUE-N").
    QString waiting() const {
        return m_tool({"lpstat", "-o", m_queue}).outText().section(' ', 0, 0).trimmed();
    }
    // Waits until the job is purged: no file holds the key, no ended job is listed.
    void expectPurged() const {
        EXPECT_TRUE(QTest::qWaitFor([&] { return files().isEmpty(); }, 20000))
            << files().join(" ").toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended().isEmpty(); }, 20000))
            << ended().toStdString();
    }

private:
    QDir m_spool;
    QByteArray m_key;
    QString m_queue;
    Tool m_tool;
};

}  // namespace

class RawSend : public ::testing::Test {
protected:
    void SetUp() override {
        ov::resetWindowState();
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::printerVars.setValue("language", QStringLiteral("Z"));
        ov::setFrame(&frame);
    }
    void TearDown() override {
        ov::setFrame(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ov::resetWindowState();
    }
    // The overlay's wireless road with WPA, as the person fills it.
    QPointer<NetSettings> wirelessOverlay() {
        QPointer<NetSettings> p = NetSettings::showOverlay();
        p->NetType[1]->click();
        p->SaveBtn->click();
        QTest::keyClicks(p->HostFld, "dock-1");
        p->SaveBtn->click();
        p->WIFISSIDFld->setText("ThisIsASSID");
        p->WIFISecModePop->setCurrentIndex(3);
        QTest::keyClicks(p->WIFIKeyFld, "ThisIsAPassword");
        return p;
    }

    ov::test::ScopedUi ui;
    ov::RecordingFrame frame;
};

TEST_F(RawSend, NetworkSettingsReachThePrinterByteForByte) {
    OV_REQUIRE_CUPS();
    FakePrinter printer;
    ASSERT_TRUE(addRawQueue("ov24net", printer));
    ov::win().gport = "ov24net";
    UtilityMod::printerVars.setValue("cupsModel", QStringLiteral("78"));
    ui.ui.answers = {true};

    QPointer<NetSettings> p = wirelessOverlay();
    const QByteArray expected = ov::networkSettingsBytes(p->choices(), "Z", 78);
    ASSERT_TRUE(expected.contains(
        "^WX09,0dc0d6eb90555ed6419756b9a15ec3e3209b63df707dd508d14581f8982721af\r\n"));
    p->SaveBtn->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join("\n").toStdString();
    EXPECT_EQ(frame.calls.last(), "hideOverlay");
    EXPECT_EQ(printer.receive(), expected);
    removeQueue("ov24net");
}

// The job that carried the Wi-Fi key leaves nothing in the spool once the
// printer has it: the private server keeps job files (PreserveJobFiles), and
// the program has CUPS purge the job, so no spooled file holds the key any more
// and the job is gone from the list of completed jobs too.
TEST_F(RawSend, KeyJobIsPurgedFromTheSpoolOnceSent) {
    OV_REQUIRE_CUPS();
    OV_REQUIRE_ROOT("the spool folder is root's and lp's");
    FakePrinter printer;
    ASSERT_TRUE(addRawQueue("ov36key", printer));
    ov::win().gport = "ov36key";
    ui.ui.answers = {true};
    const QByteArray key = "0dc0d6eb90555ed6419756b9a15ec3e3209b63df707dd508d14581f8982721af";

    QPointer<NetSettings> p = wirelessOverlay();
    p->SaveBtn->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join("\n").toStdString();
    EXPECT_TRUE(printer.receive().contains(key));

    KeyInTheSpool(CupsServer::dir() + "/spool", key, "ov36key", [](const QStringList& argv) {
        return CupsServer::tool(argv);
    }).expectPurged();
    removeQueue("ov36key");
}

TEST_F(RawSend, ConsoleBytesReachThePrinterExactly) {
    OV_REQUIRE_CUPS();
    FakePrinter printer;
    ASSERT_TRUE(addRawQueue("ov24console", printer));
    ov::win().gport = "ov24console";
    CommandWin* w = CommandWin::instance();
    w->show();
    QTest::keyClicks(w->commandTxt, "^XA");
    QTest::keyClick(w->commandTxt, Qt::Key_Return);
    QTest::keyClicks(w->commandTxt, "^FDx^FS");
    w->appendBytes(QByteArray("\x00\xff\x1b", 3));
    w->lineEndPop->setCurrentText("CR LF NULL");
    w->sendBtn->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join("\n").toStdString();
    EXPECT_EQ(printer.receive(), QByteArray("^XA\r\n\0^FDx^FS\0\xff\x1b\r\n\0", 19));
    delete w;
    removeQueue("ov24console");
}

TEST_F(RawSend, RefusedJobsAreToldAndDisabledQueuesStillTakeThem) {
    OV_REQUIRE_CUPS();
    // No such queue: the console says so.
    ov::win().gport = "ov24_nosuch";
    CommandWin* w = CommandWin::instance();
    QTest::keyClicks(w->commandTxt, "~JC");
    w->sendBtn->click();
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].contains("does not exist")) << ui.ui.messages[0].toStdString();
    delete w;

    // A queue that rejects jobs: the overlay says so and stays.
    FakePrinter printer;
    ASSERT_TRUE(addRawQueue("ov24reject", printer));
    ASSERT_EQ(CupsServer::tool({"cupsreject", "ov24reject"}).exitCode, 0);
    ov::win().gport = "ov24reject";
    ui.ui.answers = {true};
    QPointer<NetSettings> p = NetSettings::showOverlay();
    p->SaveBtn->click();
    p->SaveBtn->click();
    p->SaveBtn->click();
    ASSERT_EQ(ui.ui.messages.size(), 2);
    EXPECT_TRUE(ui.ui.messages[1].contains("is not accepting jobs"))
        << ui.ui.messages[1].toStdString();
    EXPECT_FALSE(frame.calls.contains("hideOverlay"));
    EXPECT_TRUE(p->SaveBtn->isEnabled());
    EXPECT_TRUE(printer.quietFor(500));

    // Disabled but accepting: the job is taken (held until the queue is enabled).
    ASSERT_EQ(CupsServer::tool({"cupsaccept", "ov24reject"}).exitCode, 0);
    ASSERT_EQ(CupsServer::tool({"cupsdisable", "ov24reject"}).exitCode, 0);
    ui.ui.answers = {true};
    p->SaveBtn->click();
    EXPECT_EQ(ui.ui.messages.size(), 2);
    EXPECT_EQ(frame.calls.last(), "hideOverlay");
    const auto jobs = CupsServer::tool({"lpstat", "-o", "ov24reject"});
    EXPECT_TRUE(jobs.outText().contains("ov24reject-")) << jobs.outText().toStdString();
    removeQueue("ov24reject");
}

TEST_F(RawSend, QueueNameWithShellCharactersIsOneArgument) {
    OV_REQUIRE_CUPS();
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    const QString name = "ov24;touch${IFS}pwned&`touch${IFS}pwned2`|$(touch${IFS}pwned3)";
    FakePrinter printer;
    ASSERT_TRUE(addRawQueue(name, printer));
    ov::win().gport = name;
    CommandWin* w = CommandWin::instance();
    QTest::keyClicks(w->commandTxt, "~HS");
    w->sendBtn->click();
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join("\n").toStdString();
    EXPECT_EQ(printer.receive(), "~HS\n");
    EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::Files).isEmpty());
    delete w;
    removeQueue(name);
    QDir::setCurrent(before);
}

// A key job its owner cancels while it waits for its printer is purged as well.
TEST_F(RawSend, ACancelledKeyJobIsPurged) {
    OV_REQUIRE_CUPS();
    FakePrinter printer;
    ASSERT_TRUE(addRawQueue("ov49cancel", printer));
    ASSERT_EQ(CupsServer::tool({"cupsdisable", "ov49cancel"}).exitCode, 0);
    const QByteArray key = "^WX09,5e1c0a7f3b2d48e69a0c1b7d2f4e6a8c0b1d3f5a7c9e0b2d4f6a8c0e1f3a5b7d";
    const KeyInTheSpool spool(CupsServer::dir() + "/spool", key.mid(6), "ov49cancel",
                              [](const QStringList& argv) { return CupsServer::tool(argv); });
    ASSERT_TRUE(ov::sendSecretToQueue("ov49cancel", "^XA" + key + "^XZ").isEmpty());
    const QString job = spool.waiting();
    ASSERT_TRUE(job.startsWith("ov49cancel-")) << job.toStdString();
    ASSERT_EQ(CupsServer::tool({"cancel", job}).exitCode, 0);
    spool.expectPurged();
    EXPECT_TRUE(printer.quietFor(100));
    removeQueue("ov49cancel");
}

// The watch of a waiting key job outlasts its scheduler's restart: the requests
// that fail while the scheduler is away (no connection, or one dropped without
// an answer) do not end it, and the job is purged once it has been sent.
TEST_F(RawSend, AKeyJobIsPurgedAfterItsSchedulerRestarted) {
    OV_REQUIRE_CUPS();
    ov::test::OwnScheduler own;
    ASSERT_TRUE(own.start());
    FakePrinter printer;
    ASSERT_EQ(own.tool({"lpadmin", "-p", "ov49restart", "-E", "-v", printer.uri(), "-m", "raw"})
                  .exitCode,
              0);
    ASSERT_EQ(own.tool({"cupsdisable", "ov49restart"}).exitCode, 0);
    const QByteArray key = "^WX09,0f2e4d6c8b0a1928374655647382910a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e";
    const KeyInTheSpool spool(own.dir() + "/spool", key.mid(6), "ov49restart",
                              [&own](const QStringList& argv) { return own.tool(argv); });
    ASSERT_TRUE(ov::sendSecretToQueue("ov49restart", "^XA" + key + "^XZ").isEmpty());
    ASSERT_TRUE(spool.waiting().startsWith("ov49restart-"));

    own.halt();
    ASSERT_FALSE(own.running());
    QTest::qWait(1000);  // the watch finds nobody on the port, several times
    {
        // Then something on the port that drops each request unanswered.
        QTcpServer dropper;
        ASSERT_TRUE(dropper.listen(QHostAddress::LocalHost,
                                   quint16(own.env.value("CUPS_SERVER").section(':', 1).toUInt())));
        int dropped = 0;
        QObject::connect(&dropper, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = dropper.nextPendingConnection()) {
                ++dropped;
                s->abort();
                s->deleteLater();
            }
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return dropped >= 2; }, 10000)) << dropped;
    }
    ASSERT_TRUE(own.restart());
    ASSERT_TRUE(spool.waiting().startsWith("ov49restart-")) << "the job did not wait";
    ASSERT_EQ(own.tool({"cupsenable", "ov49restart"}).exitCode, 0);
    EXPECT_TRUE(printer.receive().contains(key));
    spool.expectPurged();
    own.stop();
    CupsServer::applyToProcess();
}
