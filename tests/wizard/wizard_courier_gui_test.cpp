// The courier page against an HTTPS server on 127.0.0.1 with a certificate made
// for this run: the help list as the site sends it (or the built-in rows), the
// one request per run made without holding up the window, Next by the chosen
// row's mode, and the second queue-name page that follows.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include "WizardFixture.h"
#include "dialogs/InstructionsWindow.h"
#include "discovery/InstalledPrinters.h"
#include "foundation/helpers_test_servers.h"
#include "settings/ReadyMadeSettings.h"
#include "wizard/CourierList.h"

using UtilityMod::printerVars;

namespace {

// Tests the wizard's courier page against a local HTTPS server: how the fetched help list becomes
// combo rows or falls back to the built-in rows, that one request is made per wizard without
// holding up window creation, where Next leads for each row's mode field, and the checks on the
// second queue-name page. SetUp starts the server with a 404 default and points the ready-made
// connection at it. Each test adds routes with serveList, then calls open, which builds the wizard
// and runs the event loop until courierListReady. TearDown resets the shared instruction window,
// the URL opener and the connection to their defaults.
const QByteArray kListPath = "/dad-arodoza-zozuruv-ivevav/help/helplistdebug.html";

// Renders each row as "text [data]", so one list comparison checks both the caption and the stored
// item data. For example, a row with text "Stamps" and data "st.html|n|||" becomes "Stamps
// [st.html|n|||]". An empty combo gives an empty list.
QStringList rowsOf(const QComboBox* m) {
    QStringList rows;
    for (int i = 0; i < m->count(); ++i)
        rows << m->itemText(i) + " [" + m->itemData(i).toString() + "]";
    return rows;
}

// The rows expected when the site's answer cannot be used: an empty 200 page, a 404, a 500, or a
// server that never answers within its time limit. The first row carries empty data.
const QStringList kBuiltIn = {"Other Website Or Application []", "UPS Website [upsi.html]",
                              "eBay Shipping [ebayi.html]",      "DPD Website [dpdi.html]",
                              "Fedex Website [fedexi.html]",     "USPS Website [uspsi.html]"};

}  // namespace

class WizardCourier : public ovtest::WithTlsServer<WizardPages> {
protected:
    // A failed server start stops the test and prints the certificate's error text. The connection
    // then gets a 10-second limit, which is long enough that only a dead server reaches it.
    void SetUp() override {
        ASSERT_TRUE(startServer()) << cert->error.toStdString();
        // Any path without a route of its own answers 404. So a preset or picture that a list row
        // names but the test does not serve (for example gone.png) gets a "not found" reply
        // instead of a hang.
        server->status = "404 Not Found";
        server->body = "<html>not here</html>";
        siteAt(server->serverPort(), 10000);
    }
    void TearDown() override {
        // The instruction window, the URL opener and the connection settings are process-wide, so
        // they are reset here; otherwise one test's URL hook would catch the next test's browser
        // calls. WizardPages::TearDown runs only when a wizard is left, because
        // TheListAsTheSiteSendsIt tears down each of its wizards itself and nulls the pointer.
        instrWin::closeShared();
        instrWin::setUrlOpener({});
        ov::readymade::connection() = ov::readymade::Connection{};
        if (wizard) WizardPages::TearDown();
    }
    void siteAt(quint16 port, int timeoutMs) {
        ov::readymade::connection().host = QStringLiteral("127.0.0.1:%1").arg(port);
        ov::readymade::connection().ssl = cert->trusting();
        ov::readymade::connection().timeoutMs = timeoutMs;
    }
    void serveList(const QByteArray& status, const QByteArray& body) {
        // Assigning to the route replaces any earlier body for the same path, so each loop case
        // can serve its own list.
        server->routes[kListPath] = {status, body};
    }
    // Makes the wizard (which asks for the list) and waits until the list is in.
    void open() {
        WizardPages::SetUp();
        QElapsedTimer t;
        t.start();
        // Polls in 20 ms event-loop slices for up to 15 s. The reply arrives asynchronously, so it
        // is delivered only while events are processed. The ASSERT after the loop turns a timeout
        // into a failure instead of checking the rows of a half-filled combo.
        while (!wizard->courierListReady() && t.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(wizard->courierListReady());
    }
};

TEST_F(WizardCourier, TheListAsTheSiteSendsIt) {
    struct Case {
        const char* what;
        QByteArray status, body;
        QStringList rows;
    };
    // In every case the "Other Website Or Application" row comes first with empty data. A list
    // row's data is its fields after the caption, padded to five "|"-separated fields, so
    // "dhl.html|m" becomes "dhl.html|m|||". The body is split on "\n" only: a trailing line feed
    // adds an empty row " [||||]", and a "\r" stays at the end of the field that closes its line.
    // For example, "a\r" stays the mode field.
    const QList<Case> cases = {
        {"a list",
         "200 OK",
         "UPS Ground|upsg.html|a|upsground|upsg.png|\nDHL Express|dhl.html|m\nStamps|st.html|n",
         {"Other Website Or Application []", "UPS Ground [upsg.html|a|upsground|upsg.png|]",
          "DHL Express [dhl.html|m|||]", "Stamps [st.html|n|||]"}},
        {"a trailing line feed",
         "200 OK",
         "DHL Express|dhl.html|m\n",
         {"Other Website Or Application []", "DHL Express [dhl.html|m|||]", " [||||]"}},
        {"carriage returns",
         "200 OK",
         "Fedex|fedex.html|a\r\nPost|post.html|m|||\r\n",
         {"Other Website Or Application []", "Fedex [fedex.html|a\r|||]", "Post [post.html|m|||\r]",
          " [||||]"}},
        {"an empty page", "200 OK", "", kBuiltIn},
        {"a page that is not there", "404 Not Found", "UPS|ups.html|a|ups|ups.png", kBuiltIn},
        {"a server error", "500 Internal Server Error", "oops", kBuiltIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serveList(c.status, c.body);
        // The server lives for the whole test, so its request count is cumulative. Comparing with
        // before + 1 checks that exactly one request was made per wizard.
        const int before = server->requests;
        open();
        EXPECT_EQ(rowsOf(wizard->courierPop), c.rows);
        EXPECT_EQ(server->requests, before + 1);
        EXPECT_EQ(server->requestLines.last(), "GET " + kListPath + " HTTP/1.1");
        // Showing the page again asks for nothing.
        show(10);
        show(18);
        show(10);
        EXPECT_EQ(server->requests, before + 1);
        // Tearing down here and nulling the pointer lets open() build a fresh wizard for the next
        // case, and so send a fresh request. The fixture's TearDown then skips a second teardown.
        WizardPages::TearDown();
        wizard = nullptr;
    }
}

TEST_F(WizardCourier, ASilentSiteGivesTheBuiltInRowsAtItsTimeLimit) {
    // The socket accepts connections, so the TLS client waits for an answer instead of failing at
    // once on a refused connection.
    QTcpServer silent;  // accepts, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // A 300 ms limit keeps the wait short. The elapsed check at the end (under 5 s) shows that the
    // wizard gave up at its own limit.
    siteAt(silent.serverPort(), 300);
    QElapsedTimer t;
    t.start();
    WizardPages::SetUp();
    // The window is made without waiting for the list.
    EXPECT_FALSE(wizard->courierListReady());
    EXPECT_EQ(rowsOf(wizard->courierPop), QStringList({"Other Website Or Application []"}));
    // The web-browser row waits for the list, behind the busy window.
    printerVars.setValue("Name", "Web Labels");
    show(18);
    wizard->courierPop1->setCurrentIndex(0);
    // The click returns only after the wait for the list has ended. So on the next line the list
    // is already ready, the page has moved to 10, and the combo holds the built-in rows.
    wizard->whatAppNextBtn->click();
    EXPECT_TRUE(wizard->courierListReady());
    EXPECT_EQ(page(), 10);
    EXPECT_EQ(rowsOf(wizard->courierPop), kBuiltIn);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(WizardCourier, NextByTheRowsMode) {
    serveList("200 OK",
              "UPS Ground|upsg.html|a|upsground|upsg.png|\n"
              "Broken preset|bp.html|A|missing|x.png|\n"
              "Odd preset|op.html|a|odd|upsg.png|\n"
              "No picture|np.html|a|upsground|gone.png|\n"
              "DHL Express|dhl.html|M\n"
              "Stamps|st.html|n\n"
              "Crlf|cr.html|a\r");
    // The preset body is key=value lines; the cases below expect it to set extrac to "True" and
    // extracRot to "90". The "odd" preset carries ppRot=45 only, and its row is sent to the editor
    // with one message, leaving extracRot at "0".
    server->routes["/dad-arodoza-zozuruv-ivevav/help/auto/upsground"] = {
        "200 OK", "ppExtrac=1\nppRot=90\nppScale=80\nppWidth=1016\nppHeight=1524\n"};
    server->routes["/dad-arodoza-zozuruv-ivevav/help/auto/odd"] = {"200 OK", "ppRot=45\n"};
    server->routes["/dad-arodoza-zozuruv-ivevav/help/labels/upsg.png"] = {"200 OK", "PNGDATA"};
    ov::test::TempRoot root;
    open();
    QList<QUrl> opened;
    // Captures each URL instead of launching a browser. Returning true reports a successful open,
    // so the wizard goes on as if the help page were shown.
    instrWin::setUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    struct Case {
        QString row;
        int page;  // -1: left to the editor
        int editor;
        QString extrac, rot;
        int messages;
        QString helpPage;  // opened in the browser
    };
    // Rows whose preset and picture are both served go to page 13 with the preset applied. A
    // missing preset (mode "A") or the odd preset sends the row to the editor with one message. A
    // missing picture still applies the preset but adds one message. Mode "M" opens the editor
    // silently. Mode "n" goes to page 14 with extrac "False", and "a\r" is handled the same way as
    // "n".
    const QList<Case> cases = {
        {"UPS Ground", 13, 0, "True", "90", 0, "upsg.html"},
        {"Broken preset", -1, 1, "True", "0", 1, ""},
        {"Odd preset", -1, 1, "True", "0", 1, ""},
        {"No picture", 13, 0, "True", "90", 1, "np.html"},
        {"DHL Express", -1, 1, "True", "0", 0, ""},
        {"Stamps", 14, 0, "False", "0", 0, "st.html"},
        {"Crlf", 14, 0, "False", "0", 0, "cr.html"},
        {"Other Website Or Application", -1, 1, "True", "0", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        // The defaults are restored and extracRot is forced to "0" before each row. This way a
        // preset's rotation is seen only when that row applies it, not left over from the row
        // before.
        UtilityMod::SetPrintSetDefaults();
        printerVars.setValue("Name", "Courier Labels");
        printerVars.setValue("extracRot", "0");
        // The field is set to "stale" so that the later check, that it reads "Courier Labels",
        // shows that Next copies the printer name into the second name field for every row.
        wizard->nameFld2->setText("stale");
        editorShown = 0;
        opened.clear();
        ui.ui.messages.clear();
        // Closes any instruction window left by the previous row, so the count of opened help
        // pages is per row.
        instrWin::closeShared();
        show(10);
        wizard->courierPop->setCurrentIndex(wizard->courierPop->findText(c.row));
        wizard->nextBtn821->click();
        // A page of -1 in the table means the wizard stays on the courier page (10) while the
        // editor opens.
        EXPECT_EQ(page(), c.page < 0 ? 10 : c.page);
        EXPECT_EQ(editorShown, c.editor);
        EXPECT_EQ(printerVars.textOr("extrac"), c.extrac);
        EXPECT_EQ(printerVars.textOr("extracRot"), c.rot);
        EXPECT_EQ(ui.ui.messages.size(), c.messages) << ui.ui.messages.join('|').toStdString();
        EXPECT_EQ(wizard->nameFld2->text(), "Courier Labels");
        EXPECT_EQ(opened.size(), c.helpPage.isEmpty() ? 0 : 1);
        if (!c.helpPage.isEmpty() && !opened.isEmpty()) {
            EXPECT_EQ(opened.first().path(), "/dad-arodoza-zozuruv-ivevav/help/" + c.helpPage);
        }
        // The ready-made sample is kept for the test print; a preset whose
        // sample could not be had leaves none, not an earlier row's.
        if (c.row == "UPS Ground") {
            EXPECT_TRUE(UtilityMod::extractionImage.endsWith("/labels/upsg.png"));
        }
        if (c.row == "No picture") {
            EXPECT_EQ(UtilityMod::extractionImage.toStdString(), "");
        }
    }
    // Back from the courier page leads to page 18, the page before it in this road.
    show(10);
    wizard->backBtn81131->click();
    EXPECT_EQ(page(), 18);
    // extractionImage is global and the UPS Ground row leaves a path in it; clearing it keeps that
    // path out of later tests.
    UtilityMod::extractionImage.clear();
}

TEST_F(WizardCourier, TheSecondNamePage) {
    serveList("200 OK", "DHL Express|dhl.html|m");
    open();
    // The runner's call list is compared with each case's count (0 throughout), which shows that
    // no case here runs a command.
    ov::test::ScopedFakeRunner runner;
    UtilityMod::InstalledPrinters.clear();
    UtilityMod::InstalledPrinter old;
    old.ExternalName = "Shop Printer";
    old.InternalName = "ShopPrinter";
    // One installed printer, "Shop Printer" with internal name "ShopPrinter". Typed names that
    // match it, such as "shop-printer " and "Shop Printer", raise the overwrite question.
    UtilityMod::InstalledPrinters.setValue(old.ExternalName, old);
    printerVars.setValue("Name", "My Printer");
    struct Case {
        QString typed;
        QList<int> cautions;  // answers
        int page;
        QString field, name;
        QStringList messages;
        int commands;
    };
    // Answer 1 cancels and keeps page 13. Answer 0 goes on to page 14 and takes the typed name.
    // "Shop_Printer/2" is cleaned to "ShopPrinter2" with one caution and stays on the page. Blanks
    // give the missing-name message, and Name keeps "My Printer" whenever the page is not left.
    const QList<Case> cases = {
        {"My Printer", {}, 14, "My Printer", "My Printer", {}, 0},
        {"   ", {}, 13, "   ", "My Printer", {"You must enter a name for the printer"}, 0},
        {"Shop_Printer/2", {}, 13, "ShopPrinter2", "My Printer", {}, 0},
        {"shop-printer ", {1}, 13, "shop-printer ", "My Printer", {}, 0},
        // "Overwrite" removes nothing: the install replaces the old queue.
        {"Shop Printer", {0}, 14, "Shop Printer", "Shop Printer", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.ui.messages.clear();
        ui.ui.cautions.clear();
        // The scripted answers are used in order, one per caution raised.
        ui.ui.cautionAnswers = c.cautions;
        runner.runner.calls.clear();
        show(13);
        wizard->nameFld2->setText(c.typed);
        wizard->nextBtn12->click();
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(wizard->nameFld2->text(), c.field);
        EXPECT_EQ(printerVars.textOr("Name"), c.name);
        EXPECT_EQ(ui.ui.messages, c.messages);
        // A caution is expected when the typed name has "_" (invalid characters) or when the case
        // supplies an answer (the overwrite question).
        EXPECT_EQ(ui.ui.cautions.size(), c.typed.contains('_') || !c.cautions.isEmpty() ? 1 : 0);
        EXPECT_EQ(runner.runner.calls.size(), c.commands);
    }
    UtilityMod::InstalledPrinters.clear();
    // Back is the courier page, whichever road led here.
    wizard->backBtn8112->click();
    EXPECT_EQ(page(), 10);
}
