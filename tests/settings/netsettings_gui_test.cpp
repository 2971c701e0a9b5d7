// The network settings overlay as the person uses it: the address field's boxes,
// the form's initial state, the page flow of both roads, the security modes, and
// what Setup asks, sends and refuses (the sender and the answers scripted).
#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest/QTest>

#include "controls/LocalisedControls.h"
#include "core/Frame.h"
#include "core/WindowState.h"
#include "ppd/PrinterVars.h"
#include "settings/IPFld.h"
#include "settings/NetSettings.h"
#include "settings/PrinterRawSend.h"
#include "support/TestEnv.h"

namespace {

// Gives the field focus before typing so the keys arrive as a person's would. The field's own
// input rules then decide which characters stay, which the address-field test depends on.
void typeInto(QLineEdit* f, const QString& text) {
    f->setFocus();
    QTest::keyClicks(f, text);
}

// Types parts[i] into the i-th box, in order. QStringList::value gives an empty string past the
// end, so a short list leaves the later boxes empty instead of failing. For example, {"10", "",
// "0", "1"} leaves the second box empty, and StringValue then reads "10..0.1".
void fill(IPFld* f, const QStringList& parts) {
    QLineEdit* boxes[] = {f->OneFld, f->TwoFld, f->ThreeFld, f->FourFld};
    for (int i = 0; i < 4; ++i) typeInto(boxes[i], parts.value(i));
}

// Delivers pending DeferredDelete events so objects given deleteLater are destroyed now. A
// QPointer to a closed overlay only turns null after this.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Checks the layout first: four 40-pixel boxes placed 46 pixels apart, dot labels between them,
// and no focus for the container itself. It then checks which keystrokes and pasted text each box
// accepts.
TEST(AddressField, BoxesTakeThreeDigitsOnly) {
    IPFld f;
    f.show();
    EXPECT_EQ(f.size(), QSize(179, 22));
    EXPECT_EQ(f.StringValue(), "...");  // never empty, placeholders not included
    EXPECT_EQ(f.OneFld->placeholderText(), "0");
    const QList<QRect> boxes = {f.OneFld->geometry(), f.TwoFld->geometry(), f.ThreeFld->geometry(),
                                f.FourFld->geometry()};
    EXPECT_EQ(boxes, QList<QRect>({QRect(0, 0, 40, 22), QRect(46, 0, 40, 22), QRect(92, 0, 40, 22),
                                   QRect(138, 0, 40, 22)}));
    EXPECT_EQ(f.Label2->text(), ".");
    EXPECT_EQ(f.focusPolicy(), Qt::NoFocus);

    // Letters, points and a fourth digit are not taken.
    typeInto(f.OneFld, "1a9.2x7");
    EXPECT_EQ(f.OneFld->text(), "192");
    EXPECT_EQ(f.TwoFld->text(), "");
    // "0104" keeps "010", so a leading zero survives. StringValue joins all four boxes with dots
    // even when some are empty, which gives "192..010.".
    typeInto(f.ThreeFld, "0104");
    EXPECT_EQ(f.StringValue(), "192..010.");
    typeInto(f.TwoFld, "300");
    typeInto(f.FourFld, "1");
    EXPECT_EQ(f.StringValue(), "192.300.010.1");  // no range check here
    // Pasted text that is not digits is refused whole.
    f.FourFld->clear();
    // insert() goes through the same input rule as typing. A string with a non-digit is rejected
    // as a whole rather than filtered down to "12".
    f.FourFld->insert("1.2");
    EXPECT_EQ(f.FourFld->text(), "");
}

// Each test gets a fresh overlay on queue "Shop_Q". The raw sender is replaced by a recorder: it
// notes the queue and the bytes, and returns `reply`, where an empty reply counts as success and
// any other text as a refusal.
class NetSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ov::resetWindowState();
        ov::win().gport = "Shop_Q";
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::printerVars.setValue("language", QStringLiteral("Z"));
        ov::setFrame(&frame);
        ov::setRawSender([this](const QString& queue, const QByteArray& bytes) {
            queues << queue;
            sent << bytes;
            // Taken at the moment of sending, so a test can tell whether Save or Cancel was still
            // clickable while the bytes went out.
            buttonsDuringSend = p->SaveBtn->isEnabled() || p->CancelBtn->isEnabled();
            return reply;
        });
        // The overlay is shown before each test body runs, so the frame has already recorded
        // "overlay" when a test starts.
        p = NetSettings::showOverlay();
        p->show();
    }
    void TearDown() override {
        // The recorder captures `this`, so it is cleared before the fixture goes away and no later
        // code can reach a dead fixture through it.
        ov::setRawSender({});
        ov::setFrame(nullptr);
        // Deleting through the QPointer's data() is a no-op when the overlay already closed itself
        // and was flushed, since the pointer is then null.
        delete p.data();
        flushDeletes();
        ov::resetWindowState();
    }
    int page() const { return p->mainPanelPnl->currentIndex(); }
    // The button captions joined as "Save/Cancel", for example "Setup/Back" on the last page.
    QString captions() const { return p->SaveBtn->text() + "/" + p->CancelBtn->text(); }
    // Wired road to page 2, or wireless road to page 3.
    void toLastPage(bool wireless) {
        p->NetType[wireless ? 1 : 0]->click();
        p->SaveBtn->click();
        p->SaveBtn->click();
        ASSERT_EQ(page(), wireless ? 3 : 2);
    }

    ov::test::ScopedUi ui;
    ov::RecordingFrame frame;
    QPointer<NetSettings> p;
    QStringList queues;
    QList<QByteArray> sent;
    QString reply;
    // Starts true, so a test that expects false fails if the sender was never called at all.
    bool buttonsDuringSend = true;
};

TEST_F(NetSettingsTest, FreshOverlayHasTheFormsInitialState) {
    EXPECT_EQ(frame.calls, QStringList({"overlay"}));
    EXPECT_EQ(frame.overlayed, p.data());
    EXPECT_EQ(p->size(), QSize(548, 506));
    EXPECT_FALSE(p->autoFillBackground());
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(p->IPPanel->currentIndex(), 0);
    EXPECT_EQ(captions(), "Next/Cancel");
    EXPECT_EQ(p->CancelBtn->geometry(), QRect(356, 474, 80, 20));
    EXPECT_EQ(p->SaveBtn->geometry(), QRect(448, 474, 80, 20));
    EXPECT_FALSE(p->SaveBtn->isDefault() || p->SaveBtn->autoDefault());
    EXPECT_EQ(p->Label2->text(), "Connectivity type");
    EXPECT_EQ(p->Label23->text(), "The printer must be connected by USB to do this!");
    EXPECT_EQ(p->NetType[0]->text(), "Wired/Ethernet");
    // In every radio group of the form, the first button starts checked and the second does not.
    for (auto group : {p->NetType, p->ServTypRad, p->IPTypeRad, p->WIFIKeyStorageRad}) {
        EXPECT_TRUE(group[0]->isChecked());
        EXPECT_FALSE(group[1]->isChecked());
    }
    EXPECT_EQ(p->ServTypRad[1]->text(), "External Rudev Print Server (attached to the printer)");

    // Renders a combo box as "item|item @current", for example "Off|On @0", so that items and
    // selection are compared in one string.
    auto rows = [](QComboBox* c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
        return r.join("|") + " @" + QString::number(c->currentIndex());
    };
    EXPECT_EQ(rows(p->ClientIDEnPop), "Off|On @0");
    EXPECT_EQ(rows(p->ClientIDTypPop), "MAC Address|User defined ASCII|User defined HEX @0");
    EXPECT_EQ(rows(p->WIFIBandPop),
              "802.11 b/g (2.4 GHz)|802.11 b/g/n (2.4 GHz)|802.11 a/b/g/n (2.4 GHz / 5 GHz)|"
              "802.11 a/n (5 GHz) @1");
    EXPECT_EQ(rows(p->WIFISecModePop), "None|WEP 40-bit|WEP 128-bit|WPA-PSK/WPA2-PSK @0");
    EXPECT_EQ(rows(p->WIFIAuthTypPop), "Open|Shared @0");
    EXPECT_EQ(rows(p->WIFIwepindPop), "1|2|3|4 @0");
    EXPECT_EQ(p->WIFISSIDFld->text(), "125");
    // No handler ran for the initial "None": the form's own label and all key rows.
    EXPECT_EQ(p->WIFIKeyLbl->text(), "Key 1:");
    for (QWidget* w : std::initializer_list<QWidget*>{
             p->WIFIKeyStorageRad[0], p->WIFIKeyStorageRad[1], p->WIFIKeyFld2, p->WIFIKeyFld3,
             p->WIFIKeyFld4, p->WIFIKeyLbl4})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // Keys and pass phrase are masked.
    for (QLineEdit* k : {p->WIFIKeyFld, p->WIFIKeyFld2, p->WIFIKeyFld3, p->WIFIKeyFld4})
        EXPECT_EQ(k->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->IPAddFld->StringValue(), "...");
    // Positions are taken relative to page 2 of the main panel, not to the fields' direct parents.
    EXPECT_EQ(p->IPAddFld->mapTo(p->mainPanelPnl->widget(2), QPoint(0, 0)), QPoint(230, 203));
    EXPECT_EQ(p->ClientIDSufFld->mapTo(p->mainPanelPnl->widget(2), QPoint(0, 0)), QPoint(234, 287));
    EXPECT_EQ(p->WIFIKeyFld4->geometry(), QRect(280, 419, 206, 22));

    // The card: white, rounded, nothing painted in the very corner.
    const QImage img = p->grab().toImage();
    // The grabbed image is white inside the card, while the outermost corner stays unpainted
    // because the card is rounded and autoFillBackground is off.
    EXPECT_EQ(img.pixelColor(274, 470), QColor(255, 255, 255));
    EXPECT_NE(img.pixelColor(0, 0), QColor(255, 255, 255));
}

TEST_F(NetSettingsTest, PageFlowOfBothRoads) {
    struct Step {
        const char* action;  // next, back, wired, wireless, static, dhcp
        int page;
        const char* captions;
        int ipPanel;
    };
    // Each step performs at most one action and then states the expected page, captions and IP
    // sub-panel. On the wired road DHCP shows sub-panel 0 and static shows 1; on the wireless road
    // DHCP shows sub-panel 2.
    const std::vector<Step> steps = {
        // The wired road: 0, 1, 2.
        {"next", 1, "Next/Back", 0},
        {"next", 2, "Setup/Back", 0},
        {"static", 2, "Setup/Back", 1},
        {"dhcp", 2, "Setup/Back", 0},
        {"static", 2, "Setup/Back", 1},
        {"back", 1, "Next/Back", 1},
        {"next", 2, "Setup/Back", 0},  // page 1 always brings DHCP back
        {"back", 1, "Next/Back", 0},
        {"back", 0, "Next/Cancel", 0},
        // The wireless road: 0, 2, 3, and back from 2 to 0.
        {"wireless", 0, "Next/Cancel", 0},
        {"next", 2, "Next/Back", 2},
        {"static", 2, "Next/Back", 1},
        {"dhcp", 2, "Next/Back", 2},
        {"next", 3, "Setup/Back", 2},
        {"back", 2, "Next/Back", 2},
        {"static", 2, "Next/Back", 1},
        {"back", 0, "Next/Cancel", 1},
        {"next", 2, "Next/Back", 1},  // the sub-panel follows the radios
        {"back", 0, "Next/Cancel", 1},
        // Switching the road gives its captions.
        {"wired", 0, "Next/Cancel", 1},
        {"next", 1, "Next/Back", 0},
        {"next", 2, "Setup/Back", 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const QString a = s.action;
        if (a == "next") p->SaveBtn->click();
        if (a == "back") p->CancelBtn->click();
        if (a == "wired") p->NetType[0]->click();
        if (a == "wireless") p->NetType[1]->click();
        if (a == "static") p->IPTypeRad[1]->click();
        if (a == "dhcp") p->IPTypeRad[0]->click();
        EXPECT_EQ(page(), s.page) << "step " << i << " " << s.action;
        EXPECT_EQ(captions(), s.captions) << "step " << i << " " << s.action;
        EXPECT_EQ(p->IPPanel->currentIndex(), s.ipPanel) << "step " << i << " " << s.action;
    }
    // The last steps left the wired road on page 2 after passing page 1, so DHCP is checked again
    // and nothing was sent or closed.
    EXPECT_TRUE(p->IPTypeRad[0]->isChecked());
    EXPECT_FALSE(p->NetType[1]->isChecked());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(frame.calls, QStringList({"overlay"}));
}

// A static address is typed, then Back and Next pass through page 1, which rechecks DHCP. The
// typed boxes still keep their text, including the empty second box.
TEST_F(NetSettingsTest, AddressFieldsKeepTheirTextAcrossPages) {
    toLastPage(false);
    p->IPTypeRad[1]->click();
    fill(p->IPAddFld, {"10", "", "0", "1"});
    p->CancelBtn->click();
    p->SaveBtn->click();
    EXPECT_TRUE(p->IPTypeRad[0]->isChecked());
    EXPECT_EQ(p->IPAddFld->StringValue(), "10..0.1");
}

// WPA (index 3) relabels the key as "Password:" and hides the WEP-only rows. Going back to None
// shows those rows again, with the storage choice and the second key unchanged. The handler's
// label reads "Key1:", unlike the form's initial "Key 1:".
TEST_F(NetSettingsTest, SecurityModeRelabelsAndHidesKeepingValues) {
    toLastPage(true);
    p->WIFIKeyStorageRad[1]->click();
    typeInto(p->WIFIKeyFld2, "second");
    const QList<QWidget*> wepOnly = {
        p->WIFIKeyStorageRad[0], p->WIFIKeyStorageRad[1], p->WIFIKeyLbl2, p->WIFIKeyFld2,
        p->WIFIKeyLbl3,          p->WIFIKeyFld3,          p->WIFIKeyLbl4, p->WIFIKeyFld4};
    p->WIFISecModePop->setCurrentIndex(3);
    EXPECT_EQ(p->WIFIKeyLbl->text(), "Password:");
    for (QWidget* w : wepOnly) EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{p->WIFIKeyFld, p->WIFIKeyStorageLbl,
                                                      p->WIFIAuthTypPop, p->WIFIwepindPop})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    p->WIFISecModePop->setCurrentIndex(0);
    EXPECT_EQ(p->WIFIKeyLbl->text(), "Key1:");
    for (QWidget* w : wepOnly) EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_TRUE(p->WIFIKeyStorageRad[1]->isChecked());
    EXPECT_EQ(p->WIFIKeyFld2->text(), "second");
    p->WIFISecModePop->setCurrentIndex(2);
    EXPECT_EQ(p->WIFIKeyLbl->text(), "Key1:");
}

// Each of the four band rows yields the same bytes as before. The label stays "Key 1:", which
// shows that changing the band ran no security-mode handler.
TEST_F(NetSettingsTest, BandHasNoEffectOnTheCommands) {
    toLastPage(true);
    const ov::NetworkChoices before = p->choices();
    const QByteArray bytes = ov::networkSettingsBytes(before, "Z", 4);
    for (int row = 0; row < 4; ++row) {
        p->WIFIBandPop->setCurrentIndex(row);
        EXPECT_EQ(ov::networkSettingsBytes(p->choices(), "Z", 4), bytes);
    }
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(p->WIFIKeyLbl->text(), "Key 1:");
}

// Cancel on page 0 hides the overlay, and it is gone after the flush. The next overlay starts
// again with wired checked and the SSID "125", so no choice carries over.
TEST_F(NetSettingsTest, CancelOnTheFirstPageClosesAndTheNextOverlayStartsAfresh) {
    p->NetType[1]->click();
    typeInto(p->WIFISSIDFld, "x");
    p->CancelBtn->click();
    EXPECT_EQ(frame.calls, QStringList({"overlay", "hideOverlay"}));
    flushDeletes();
    EXPECT_TRUE(p.isNull());
    EXPECT_TRUE(sent.isEmpty());

    p = NetSettings::showOverlay();
    EXPECT_TRUE(p->NetType[0]->isChecked());
    EXPECT_EQ(p->WIFISSIDFld->text(), "125");
    EXPECT_EQ(frame.overlayed, p.data());
}

// One Yes answer is scripted. Setup asks once, sends to the window's queue with both buttons
// disabled, shows no message and closes.
TEST_F(NetSettingsTest, SetupAsksSendsAndCloses) {
    ui.ui.answers = {true};
    toLastPage(false);
    p->SaveBtn->click();
    EXPECT_EQ(ui.ui.questions, QStringList({"Update Printer Network Settings?"}));
    EXPECT_EQ(queues, QStringList({"Shop_Q"}));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0],
              "^XA\r\n^ND2,A\r\n^NBC\r\n^NC1\r\n^NPP\r\n^XZ\r\n^XA\r\n^JUS\r\n^XZ\r\n\r\n");
    EXPECT_FALSE(buttonsDuringSend);
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    EXPECT_EQ(frame.calls.last(), "hideOverlay");
}

// With language "z" and model 78, the sent bytes gain a leading block and trailing setvar lines.
// The host typed as " front " goes out trimmed as ^NNfront, and the pass phrase appears only as a
// ^WX09 hex line, never as plain "password".
TEST_F(NetSettingsTest, WirelessRoadThroughTheForm) {
    ui.ui.answers = {true};
    UtilityMod::printerVars.setValue("language", QStringLiteral("z"));
    UtilityMod::printerVars.setValue("cupsModel", QStringLiteral("78"));
    p->NetType[1]->click();
    p->SaveBtn->click();
    typeInto(p->HostFld, " front ");
    typeInto(p->ClientIDPreFld, "pre");
    typeInto(p->ClientIDSufFld, "suf");
    p->ClientIDEnPop->setCurrentIndex(1);
    p->ClientIDTypPop->setCurrentIndex(1);
    p->SaveBtn->click();
    p->WIFISSIDFld->clear();
    typeInto(p->WIFISSIDFld, "IEEE");
    p->WIFISecModePop->setCurrentIndex(3);
    typeInto(p->WIFIKeyFld, "password");
    p->SaveBtn->click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0],
              "\x10"
              "CT~~CD,~CC^~CT~\r\n\r\n"
              "^XA\r\n^WIA\r\n^NC2\r\n^NPP\r\n^NNfront\r\n^KC2,0,pre,suf\r\n^WSIEEE,I,L,,,\r\n"
              "^NBS\r\n^WX09,f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e\r\n"
              "^XZ\r\n^XA\r\n^JUS\r\n^XZ\r\n"
              "! U1 setvar \"wlan.country_code\" \"not selected\"\r\n"
              "! U1 setvar \"wlan.international_mode\" \"off\"\r\n"
              "! U1 setvar \"wlan.allowed_band\" \"all\"\r\n"
              "! U1 do \"device.reset\" \"\"\r\n\r\n");
    EXPECT_EQ(frame.calls.last(), "hideOverlay");
}

// A No answer still closes the overlay, but nothing reaches the sender.
TEST_F(NetSettingsTest, AnswerNoClosesWithoutSending) {
    ui.ui.answers = {false};
    toLastPage(true);
    p->SaveBtn->click();
    EXPECT_EQ(ui.ui.questions.size(), 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(frame.calls, QStringList({"overlay", "hideOverlay"}));
}

TEST_F(NetSettingsTest, AQuestionClosedWithoutAnAnswerSendsNothing) {
    // Only "Yes" sends: a question window closed without a button is a "No".
    ui.ui.closeUnanswered = true;
    toLastPage(false);
    p->SaveBtn->click();
    EXPECT_EQ(ui.ui.questions, QStringList({"Update Printer Network Settings?"}));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(frame.calls, QStringList({"overlay", "hideOverlay"}));
}

// Validation runs before the question: an empty gateway and then a part above 255 each give a
// message and keep page 2 with both buttons usable. Two answers are scripted, but no question is
// asked until the entries pass.
TEST_F(NetSettingsTest, RefusedEntriesStayOnTheLastPage) {
    ui.ui.answers = {true, true};
    toLastPage(false);
    p->IPTypeRad[1]->click();
    fill(p->IPAddFld, {"192", "168", "1", "20"});
    fill(p->SubFld, {"255", "255", "255", "0"});
    p->SaveBtn->click();  // gateway wholly empty
    EXPECT_EQ(ui.ui.messages, QStringList({"You have empty fields"}));
    fill(p->GateFld, {"192", "168", "1", "999"});
    p->SaveBtn->click();  // a part above 255
    ASSERT_EQ(ui.ui.messages.size(), 2);
    EXPECT_TRUE(ui.ui.messages[1].startsWith("Each part of the IP address"));
    EXPECT_TRUE(ui.ui.questions.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(captions(), "Setup/Back");
    EXPECT_TRUE(p->SaveBtn->isEnabled() && p->CancelBtn->isEnabled());
    EXPECT_EQ(p->IPAddFld->StringValue(), "192.168.1.20");

    // Put right, the same overlay sends.
    p->GateFld->FourFld->clear();
    typeInto(p->GateFld->FourFld, "1");
    p->SaveBtn->click();
    ASSERT_EQ(sent.size(), 1);
    // Once corrected, the static address, mask and gateway go out in one ^ND line.
    EXPECT_TRUE(sent[0].contains("^ND2,P,192.168.1.20,255.255.255.0,192.168.1.1\r\n^NBC"));
    EXPECT_FALSE(sent[0].contains("NN0"));
}

// No answer is scripted because the length check rejects the pass phrase before any question.
TEST_F(NetSettingsTest, ShortPassPhraseIsRefusedBeforeTheQuestion) {
    toLastPage(true);
    p->WIFISecModePop->setCurrentIndex(3);
    typeInto(p->WIFIKeyFld, "short");
    p->SaveBtn->click();
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages[0].startsWith("The WPA password must be 8 to 63 characters"));
    // The secret is never part of what the person is told.
    EXPECT_FALSE(ui.ui.messages[0].contains("short"));
    EXPECT_TRUE(ui.ui.questions.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

// A non-empty reply is a failed send. The message embeds the reply, and the overlay stays on page
// 3 with its buttons enabled again. A second Setup asks again, which is why two answers are
// scripted, and sends the same bytes before closing.
TEST_F(NetSettingsTest, FailedSendIsToldAndTheOverlayStays) {
    ui.ui.answers = {true, true};
    reply = "lpr: The printer or class does not exist.";
    toLastPage(true);
    p->SaveBtn->click();
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(
        ui.ui.messages[0].startsWith("The network settings could not be sent to the printer."));
    EXPECT_TRUE(ui.ui.messages[0].contains("lpr: The printer or class does not exist."));
    EXPECT_EQ(frame.calls, QStringList({"overlay"}));
    EXPECT_EQ(page(), 3);
    EXPECT_TRUE(p->SaveBtn->isEnabled() && p->CancelBtn->isEnabled());
    // Setup can be pressed again.
    reply.clear();
    p->SaveBtn->click();
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(frame.calls.last(), "hideOverlay");
}
