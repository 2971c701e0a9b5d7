// The Preferences window: fields filled from the settings, OK stores and saves,
// Cancel stores nothing, and the connection test through real loopback servers.
#include <gtest/gtest.h>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "core/Preferences.h"
#include "core/Proxy.h"
#include "dialogs/PreferencesWindow.h"
#include "foundation/helpers_test_servers.h"
#include "support/TestEnv.h"

namespace {

// Each test gets reset application and proxy state, a fresh TLS server and a proxy that wants
// credentials. The certificate and the default SSL configuration are shared by the whole suite.
// The connection-test address points at the local server, so the window's Test button and
// Proxy_Connect reach only loopback.
class PreferencesWindowGui : public ::testing::Test {
protected:
    // The certificate is built once for all tests. If it fails, savedSsl stays null and the
    // default configuration is left alone. SetUp then fails each test with cert->error, rather
    // than the suite crashing here.
    static void SetUpTestSuite() {
        cert = new ovtest::TestCertificate;
        if (cert->ok()) {
            savedSsl = new QSslConfiguration(QSslConfiguration::defaultConfiguration());
            // The test's own authority, added to the trusted ones (checks stay on).
            QSslConfiguration::setDefaultConfiguration(cert->trusting());
        }
    }
    // The default configuration is restored only if it was replaced, so later suites see the trust
    // store they had before. The pointers are reset after the deletes, so running the suite again
    // starts from null.
    static void TearDownTestSuite() {
        if (savedSsl) QSslConfiguration::setDefaultConfiguration(*savedSsl);
        delete savedSsl;
        savedSsl = nullptr;
        delete cert;
        cert = nullptr;
    }
    // The certificate check comes before the server is built because the server reads cert->cert
    // and cert->key.
    void SetUp() override {
        App::resetForTests();
        ProxyMod::resetSettings();
        ASSERT_TRUE(cert->ok()) << cert->error.toStdString();
        server = std::make_unique<ovtest::TlsServer>(cert->cert, cert->key);
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(proxy.start());
        Preferences::setConnectionTestUrl(QUrl(server->url()));
    }
    // Resetting again keeps values a test wrote into ProxyMod or App from reaching whatever suite
    // runs next.
    void TearDown() override {
        App::resetForTests();
        ProxyMod::resetSettings();
    }
    // Text is typed key by key rather than set, so the field filters and limits it as it would a
    // user's typing.
    static void type(QLineEdit* f, const QString& text) {
        f->clear();
        QTest::keyClicks(f, text);
    }

    static ovtest::TestCertificate* cert;
    static QSslConfiguration* savedSsl;
    ov::test::TempRoot tr;
    ov::test::ScopedUi ui;
    std::unique_ptr<ovtest::TlsServer> server;
    // The proxy accepts only this user and password. The tests that expect success type exactly
    // these.
    ovtest::ConnectProxy proxy{"ann", "s3cret"};
};
ovtest::TestCertificate* PreferencesWindowGui::cert = nullptr;
QSslConfiguration* PreferencesWindowGui::savedSsl = nullptr;

const QString kSuccess = "Success\n\nConnection Successful";
const QString kFailure =
    "Error: Could Not Connect\n\nPlease check the proxy settings and try again.";

}  // namespace

// Fields are read from ProxyMod when the window is built. With the reset settings, the port shows
// "0" and the address is empty.
TEST_F(PreferencesWindowGui, FormAndFieldsFromTheSettings) {
    Preferences fresh;
    EXPECT_EQ(fresh.windowTitle(), "Preferences");
    EXPECT_EQ(fresh.size(), QSize(554, 218));
    EXPECT_EQ(fresh.proxy_AddressFld->text(), "");
    EXPECT_EQ(fresh.proxy_PortFld->text(), "0");
    EXPECT_EQ(fresh.proxy_PassFld->placeholderText(), "Password");
    EXPECT_EQ(fresh.proxy_TestBtn->text(), "Test Connection");
    EXPECT_TRUE(fresh.OKBtn->isDefault());

    ProxyMod::proxyAddress = "proxy.lan";
    ProxyMod::proxyPort = 3128;
    ProxyMod::proxyUsername = "ann";
    ProxyMod::proxyPassword = "s3cret";
    Preferences w;
    EXPECT_EQ(w.proxy_AddressFld->text(), "proxy.lan");
    EXPECT_EQ(w.proxy_PortFld->text(), "3128");
    EXPECT_EQ(w.proxy_UserFld->text(), "ann");
    EXPECT_EQ(w.proxy_PassFld->text(), "s3cret");
    EXPECT_EQ(w.proxy_PassFld->echoMode(), QLineEdit::Password);

    // The port takes digits only, at most 15.
    type(w.proxy_PortFld, "12ab34567890123456789");
    // The letters are dropped, leaving 19 digits, "1234567890123456789". Only the first 15 are
    // kept.
    EXPECT_EQ(w.proxy_PortFld->text(), "123456789012345");
}

TEST_F(PreferencesWindowGui, OkStoresAndSavesCancelStoresNothing) {
    {
        Preferences w;
        w.show();
        type(w.proxy_AddressFld, "proxy.lan");
        type(w.proxy_PortFld, "8080");
        type(w.proxy_UserFld, "ann");
        type(w.proxy_PassFld, "pw");
        QTest::mouseClick(w.CancelBtn, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(ProxyMod::proxyAddress, "");
    EXPECT_FALSE(QFile::exists(ov::paths().preferencesFile()));

    // The saved line ends with this text after the four proxy fields.
    App::varpref = "true|";
    {
        Preferences w;
        w.show();
        type(w.proxy_AddressFld, "proxy.lan");
        // 70000 is above the TCP port range and is still stored unchanged.
        type(w.proxy_PortFld, "70000");
        type(w.proxy_UserFld, "ann");
        type(w.proxy_PassFld, "pw");
        QSignalSpy accepted(&w, &QDialog::accepted);
        QTest::keyClick(w.proxy_PassFld, Qt::Key_Return);  // Return presses OK
        EXPECT_EQ(accepted.count(), 1);
    }
    EXPECT_EQ(ProxyMod::proxyAddress, "proxy.lan");
    EXPECT_EQ(ProxyMod::proxyPort, 70000);
    EXPECT_EQ(ProxyMod::proxyUsername, "ann");
    EXPECT_EQ(ProxyMod::proxyPassword, "pw");
    // The file is read back through EncryptDecrypt to get plain text: address, port, user and
    // password joined by "|", then App::varpref.
    EXPECT_EQ(ProxyMod::EncryptDecrypt(ov::test::readFile(ov::paths().preferencesFile())),
              "proxy.lan|70000|ann|pw|true|");
    EXPECT_TRUE(ui.ui.messages.isEmpty());

    // An empty port field stores 0.
    Preferences w;
    w.proxy_PortFld->clear();
    // OKBtn_Action is called directly, without showing the window.
    w.OKBtn_Action();
    EXPECT_EQ(ProxyMod::proxyPort, 0);
}

TEST_F(PreferencesWindowGui, SeparatorIsRefusedAndFailedSaveIsReported) {
    {
        Preferences w;
        w.show();
        // "|" separates the saved fields, so a value containing it is refused before anything is
        // stored.
        type(w.proxy_PassFld, "pa|ss");
        QTest::mouseClick(w.OKBtn, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());  // stays open, nothing stored
        EXPECT_EQ(ProxyMod::proxyPassword, "");
        ASSERT_EQ(ui.ui.messages.size(), 1);
        EXPECT_TRUE(ui.ui.messages[0].contains("\"|\""));
    }
    ui.ui.messages.clear();
    // A folder in place of the file: the write fails, is reported, the window closes
    // and the settings hold the new values for the run.
    QDir().mkpath(ov::paths().preferencesFile());
    Preferences w;
    w.show();
    type(w.proxy_AddressFld, "proxy.lan");
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ProxyMod::proxyAddress, "proxy.lan");
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith("Error: Could Not Save Preferences"));
}

TEST_F(PreferencesWindowGui, ConnectionTestUsesTheTypedFields) {
    // Stored settings that would fail; the typed ones are right.
    ProxyMod::proxyAddress = "127.0.0.1";
    ProxyMod::proxyPort = proxy.port();
    ProxyMod::proxyUsername = "ann";
    ProxyMod::proxyPassword = "wrong";
    Preferences w;
    w.show();
    // Only the password field changes. The address, port and user come from the stored settings
    // shown in the window.
    type(w.proxy_PassFld, "s3cret");
    QTest::mouseClick(w.proxy_TestBtn, Qt::LeftButton);
    ASSERT_EQ(ui.ui.messages, QStringList{kSuccess});
    // One tunnel through the proxy and one request at the server show that the typed password was
    // used.
    EXPECT_EQ(proxy.tunnels, 1);
    EXPECT_EQ(server->requests, 1);
    // The test stores nothing; the window stays open.
    EXPECT_EQ(ProxyMod::proxyPassword, "wrong");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(QFile::exists(ov::paths().preferencesFile()));

    ui.ui.messages.clear();
    type(w.proxy_PassFld, "nope");
    // The proxy refuses, so the server's request count stays at 1.
    EXPECT_FALSE(w.Proxy_Connect());
    EXPECT_EQ(ui.ui.messages, QStringList{kFailure});
    EXPECT_EQ(server->requests, 1);

    ui.ui.messages.clear();
    type(w.proxy_UserFld, "");
    EXPECT_FALSE(w.Proxy_Connect());  // no credentials offered: the proxy's refusal
    EXPECT_EQ(ui.ui.messages, QStringList{kFailure});

    // All fields empty: straight to the server.
    ui.ui.messages.clear();
    w.proxy_AddressFld->clear();
    w.proxy_PortFld->clear();
    w.proxy_PassFld->clear();
    // The user field was already cleared above. With no address, no tunnel is opened and the
    // request goes directly to the server.
    EXPECT_TRUE(w.Proxy_Connect());
    EXPECT_EQ(ui.ui.messages, QStringList{kSuccess});
    EXPECT_EQ(server->requests, 2);
}

TEST_F(PreferencesWindowGui, AnyAnswerWithABodyPasses) {
    // Directly and through a working proxy: the status of the answer is not looked
    // at, only its body.
    Preferences w;
    struct Row {
        QByteArray status, body;
        bool pass;
    } rows[] = {{"200 OK", "  \r\n\t ", false},
                {"404 Not Found", "<html>not here</html>", true},
                {"404 Not Found", "", false},
                {"500 Internal Server Error", "<html>broken</html>", true},
                {"200 OK", "ok", true}};
    for (bool viaProxy : {false, true}) {
        w.proxy_AddressFld->setText(viaProxy ? "127.0.0.1" : "");
        w.proxy_PortFld->setText(viaProxy ? QString::number(proxy.port()) : "");
        w.proxy_UserFld->setText(viaProxy ? "ann" : "");
        w.proxy_PassFld->setText(viaProxy ? "s3cret" : "");
        for (const Row& r : rows) {
            server->status = r.status;
            server->body = r.body;
            ui.ui.messages.clear();
            EXPECT_EQ(w.Proxy_Connect(), r.pass) << r.status.toStdString() << " " << viaProxy;
            EXPECT_EQ(ui.ui.messages, QStringList{r.pass ? kSuccess : kFailure});
        }
    }
    // At least one tunnel shows that the proxy rows really went through the proxy.
    EXPECT_GT(proxy.tunnels, 0);
}

TEST_F(PreferencesWindowGui, SharedInstanceIsOneWindow) {
    Preferences* a = Preferences::shared();
    EXPECT_EQ(Preferences::shared(), a);
    a->show();
    QTest::keyClick(a, Qt::Key_Escape);  // Escape presses Cancel; closing destroys it
    // Flushing deferred deletes destroys the closed window now, so the next shared() call must
    // build a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Preferences* b = Preferences::shared();
    ASSERT_NE(b, nullptr);
    b->CancelBtn_Action();
    // Flushing again destroys the second window before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
