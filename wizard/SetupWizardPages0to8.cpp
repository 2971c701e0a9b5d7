// The wizard's pages 0 to 8: welcome, web-shop question, connection kind, the
// printer (found printers or a network address), model, ribbon, queue name and
// location.
#include <QCheckBox>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>

#include "controls/ButtonBox.h"
#include "controls/LocalisedControls.h"
#include "controls/MakerInfo.h"
#include "controls/Painting.h"
#include "dialogs/ReachabilityMark.h"
#include "wizard/SetupWizard.h"

using namespace ov::form;

namespace {

// Every push button of pages 2 to 7.
const ButtonLook kQuestionButton{.size = 0, .cancel = true};
// Label looks of the question pages: wrapped text, and left-aligned captions on the
// network-address subpage.
const LabelLook kMultiLine{.multiLine = true};
const LabelLook kLeft{.align = Qt::AlignLeft};

}  // namespace

// Builds the welcome page: the install notice, a help mark over its top right corner, the start
// button, and the note on installing once for each shipping company.
void SetupWizard::createPage0() {
    QWidget* p = page(0);
    startLbl1 = m_build.label(
        p, "startLbl1", {20, 100, 696, 110},
        QStringLiteral("Please plug your printer in and attach the cable. Turn on your printer.\r"
                       "Wait until the printer has initialised (The status light will be green "
                       "for most printers).\r\rOnce your printer is installed with this utility "
                       "you can print from any application,\r ie Safari, Chrome, Pages etc.\r\r"),
        {.size = 14, .bold = true, .multiLine = true});

    // The help mark: a "?" on a white disc with a red ring.
    Oval1 = new FormOval(p, ov::rgb(0xFFFFFF), ov::rgb(0xFF0000), 2);
    Oval1->setObjectName(QStringLiteral("Oval1"));
    // The mark spans x 690 to 716, so it ends exactly at the notice's right edge (20 + 696).
    place(Oval1, 690, 99, 26, 25);
    // The "?" is a child of the oval, so it moves and hides with it.
    Label13 = m_build.label(Oval1, "Label13", {699, 101, 9, 20}, QStringLiteral("?"),
                            {.bold = true, .align = Qt::AlignLeft, .font = "Helvetica"});
    // The mark lies over the text's top right corner: the text keeps clear of
    // it on both sides (so it stays centred), wrapping where a line is too long.
    const int markRoom = 716 - 690 + 4;
    // markRoom is 716 - 690 + 4 = 30, the mark's width plus 4 of space. It is reserved on both
    // sides, so centred lines stay centred while none runs under the mark.
    startLbl1->setContentsMargins(markRoom, 0, markRoom, 0);

    // The start button is a drawn ButtonBox, set up field by field rather than through the button
    // builder. Each field its painting reads gets a value here.
    startNextBtn = new ButtonBox(p);
    startNextBtn->setObjectName(QStringLiteral("startNextBtn"));
    place(startNextBtn, 108, 360, 520, 51);
    // Caption and the drawn text hold the same string.
    startNextBtn->Caption = startNextBtn->text =
        QStringLiteral("Click Here To Install Your Printer Now");
    startNextBtn->textFont = QStringLiteral("System");
    startNextBtn->textSize = 18;
    startNextBtn->textAlign = 1;
    startNextBtn->textPlacement = 1;
    startNextBtn->textInset = false;
    startNextBtn->UseDefaultColors = true;
    startNextBtn->UseDefaultFont = false;
    startNextBtn->hasBackColour = false;
    startNextBtn->backColour = ov::rgb(0xF9F9F9);
    const QColor black(0, 0, 0);
    // All ten colours are set to black, including the border, fill, text and gradient ends.
    for (QColor* c :
         {&startNextBtn->borderColour, &startNextBtn->fillColour, &startNextBtn->highlightColour,
          &startNextBtn->mouseDownColour, &startNextBtn->textColour, &startNextBtn->textDownColor,
          &startNextBtn->textRolloverColour, &startNextBtn->endColour, &startNextBtn->downEndColour,
          &startNextBtn->overEndColour})
        *c = black;
    startNextBtn->hasGradient = false;
    startNextBtn->borderWidth = 1;
    startNextBtn->cornerWidth = startNextBtn->cornerHeight = 10;
    startNextBtn->hasImage = false;
    // isDefault alone does not make Return press the button; bindPage0 adds the shortcuts for
    // that.
    startNextBtn->isDefault = true;
    startNextBtn->isTab = startNextBtn->Popup = startNextBtn->popupMenu = false;
    startNextBtn->showsMouseDown = startNextBtn->showsMouseOver = true;
    startNextBtn->appearsDisabled = false;
    startNextBtn->transparency = 0;
    startNextBtn->Index = -1;
    startNextBtn->selected = 0;
    startNextBtn->mouseIsDown = startNextBtn->mouseOver = false;
    startNextBtn->DoubleBuffer = true;
    // Without focus the button never receives key presses itself, which is why Return is handled
    // by shortcuts on the page.
    startNextBtn->setFocusPolicy(Qt::NoFocus);

    // The second note is drawn in green below the notice and above the start button.
    startLbl2 = m_build.label(
        p, "startLbl2", {20, 222, 696, 110},
        QStringLiteral("If you are printing shipping labels you can install the same printer to "
                       "work\rwith more than one shipping company if required.\r\rJust install "
                       "again for each company and give the virtual printer a different name ie "
                       "Fedex.\rThen print from any application by choosing your printer name ie "
                       "Fedex in the Print Dialog."),
        {.size = 14, .bold = true, .colour = ov::rgb(0x007300), .multiLine = true});
}

// Builds the web-shop question page (2): Yes, No and Back, all with the shared question-button
// look.
void SetupWizard::createPage2() {
    QWidget* p = page(2);
    printFromSalesForceNoBtn = m_build.button(p, "printFromSalesForceNoBtn", {256, 194, 100, 20},
                                              QStringLiteral("No"), kQuestionButton);
    printFromSalesForceLbl = m_build.label(
        p, "printFromSalesForceLbl", {101, 127, 533, 45},
        QStringLiteral("Do you wish to print from the Salesforce / Magneto / Tarnpost Online\r"
                       "website using qzprint to your printer?"),
        kMultiLine);
    printFromSalesForceYesBtn = m_build.button(p, "printFromSalesForceYesBtn", {379, 194, 100, 20},
                                               QStringLiteral("Yes"), kQuestionButton);
    printFromSalesForceBackBtn =
        m_build.button(p, "printFromSalesForceBackBtn", {318, 268, 100, 20}, QStringLiteral("Back"),
                       kQuestionButton);
}

// Builds the connection-kind page (3) with its caption and its Next and Back buttons.
void SetupWizard::createPage3() {
    QWidget* p = page(3);
    StaticText131 = m_build.label(p, "StaticText131", {134, 122, 467, 31},
                                  QStringLiteral("What type of connection is your printer using?"));
    nextBtn3 =
        m_build.button(p, "nextBtn3", {379, 268, 100, 20}, QStringLiteral("Next"), kQuestionButton);
    backBtn3 =
        m_build.button(p, "backBtn3", {257, 268, 100, 20}, QStringLiteral("Back"), kQuestionButton);
}

// Builds the printer page (4) as two stacked subpages. Subpage 0 lists the printers found by the
// search; subpage 1 takes a network address, queue name and connection type. PagePanel3_Change
// runs findPrinters only while subpage 0 is current.
void SetupWizard::createPage4() {
    QWidget* p = page(4);
    PagePanel4 = new QStackedWidget(p);
    PagePanel4->setObjectName(QStringLiteral("PagePanel4"));
    place(PagePanel4, 55, 100, 625, 148);
    // printerPages keeps the subpages in stack order, so printerPages.at(0) is the device list
    // that findPrinters repaints.
    for (int i = 0; i < 2; ++i) {
        auto* sub = new QWidget;
        sub->setObjectName(QStringLiteral("PagePanel4Page%1").arg(i));
        PagePanel4->addWidget(sub);
        printerPages << sub;
    }
    PagePanel4->setCurrentIndex(0);
    QWidget* list = printerPages.at(0);
    QWidget* net = printerPages.at(1);

    // The placeholder row stays until findPrinters clears the menu and adds the found printers.
    printerPop = m_build.popup(list, "printerPop", {239, 152, 256, 20},
                               QStringLiteral("No Printers Available\r"));
    StaticText1311 =
        m_build.label(list, "StaticText1311", {134, 109, 467, 31},
                      QStringLiteral("Please select your printer from the list below"));

    // The queue-name field starts as "Printer_0", and the "Use Default" box beside it starts
    // ticked.
    EditField6 = m_build.field(net, "EditField6", {320, 202, 142, 22}, QStringLiteral("Printer_0"));
    StaticText20 = m_build.label(net, "StaticText20", {85, 205, 217, 17},
                                 QStringLiteral("Type a queue name."), kLeft);
    EditField5 = m_build.field(net, "EditField5", {319, 170, 256, 22}, QString());
    StaticText17 = m_build.label(net, "StaticText17", {85, 171, 208, 19},
                                 QStringLiteral("Type an address for the printer."), kLeft);
    CheckBox1 = m_build.checkBox(net, "CheckBox1", {474, 202, 102, 20},
                                 QStringLiteral("Use Default"), true);
    // The mark of the address check: nothing, a tick or an exclamation sign.
    valIPCanv = new ReachabilityMark(net);
    valIPCanv->setObjectName(QStringLiteral("valIPCanv"));
    place(valIPCanv, 583, 167, 25, 25);
    PopupMenu5 = m_build.popup(net, "PopupMenu5", {320, 137, 256, 20}, QString(), 0);
    StaticText171 = m_build.label(net, "StaticText171", {85, 139, 208, 19},
                                  QStringLiteral("Choose Network Connection Type"), kLeft);

    // Shown in the place of printerPop while printers are looked for.
    collected = m_build.label(list, "collected", {134, 147, 467, 31},
                              QStringLiteral("Collecting printers please wait..."), {.size = 0});
    // Hidden until findPrinters shows it in printerPop's place during a search; findPrinters'
    // restore step hides it again.
    collected->setVisible(false);

    // The network search button, its caption, the address field and its mark all sit on subpage 1.
    findprinters = m_build.button(net, "findprinters", {320, 105, 253, 20},
                                  QStringLiteral("Find Network Printers"), kQuestionButton);
    LabelT001 = m_build.label(net, "LabelT001", {85, 106, 223, 19},
                              QStringLiteral("Click To Look For Networked Printers >"), kLeft);

    // Next and Back are children of the page, not of a subpage, so both subpages share them.
    // findPrinters hides Next while it searches.
    nextBtn4 =
        m_build.button(p, "nextBtn4", {379, 268, 100, 20}, QStringLiteral("Next"), kQuestionButton);
    backBtn4 =
        m_build.button(p, "backBtn4", {257, 268, 100, 20}, QStringLiteral("Back"), kQuestionButton);
}

// Builds pages 5 to 8 in turn, reusing p: the model menu read by nextBtn5_Action, the ribbon
// question, the queue-name field (default "My Printer") and the optional location field.
void SetupWizard::createPages5to8() {
    QWidget* p = page(5);
    printerModelPop = m_build.popup(p, "printerModelPop", {240, 190, 256, 20}, QString());
    nextBtn5 =
        m_build.button(p, "nextBtn5", {379, 268, 100, 20}, QStringLiteral("Next"), kQuestionButton);
    // The support address is appended when the page is built, so the sentence ends with it and a
    // full stop.
    StaticText13111 = m_build.label(
        p, "StaticText13111", {134, 104, 467, 74},
        QStringLiteral("Please select your printer model from the list below.\r\r"
                       "If your printer model is not listed please email technical support at ") +
            ov::maker::supportEmail() + QStringLiteral("."),
        kMultiLine);
    backBtn5 =
        m_build.button(p, "backBtn5", {257, 268, 100, 20}, QStringLiteral("Back"), kQuestionButton);

    p = page(6);
    backBtn6 =
        m_build.button(p, "backBtn6", {317, 268, 100, 20}, QStringLiteral("Back"), kQuestionButton);
    ribbonNoBtn = m_build.button(p, "ribbonNoBtn", {248, 178, 100, 20}, QStringLiteral("No"),
                                 kQuestionButton);
    infoLblRibbon = m_build.label(
        p, "infoLblRibbon", {101, 100, 533, 66},
        QStringLiteral("Are you going to use a printing ribbon in your printer?\r\rSome labels are "
                       "direct thermal and do not need a ribbon."),
        kMultiLine);
    ribbonYesBtn = m_build.button(p, "ribbonYesBtn", {389, 178, 100, 20}, QStringLiteral("Yes"),
                                  kQuestionButton);

    p = page(7);
    EditField3 = m_build.field(p, "EditField3", {240, 161, 256, 24}, QStringLiteral("My Printer"));
    StaticText9 = m_build.label(
        p, "StaticText9", {88, 118, 559, 31},
        QStringLiteral("Please type a name for your printer below, or use the default one shown."));
    nextBtn7 =
        m_build.button(p, "nextBtn7", {379, 268, 100, 20}, QStringLiteral("Next"), kQuestionButton);
    backBtn7 =
        m_build.button(p, "backBtn7", {257, 268, 100, 20}, QStringLiteral("Back"), kQuestionButton);

    p = page(8);
    locationLbl = m_build.label(
        p, "locationLbl", {121, 107, 493, 55},
        QStringLiteral("Optional : Type a Location for the printer if you want one.\r\rThis is a "
                       "physical location i.e. Tom's Room"),
        kMultiLine);
    EditField4 = m_build.field(p, "EditField4", {240, 174, 256, 24}, QString());
    // Page 8's buttons use the builder's default look, not the question-button look of pages 2 to
    // 7.
    backBtn8 = m_build.button(p, "backBtn8", {257, 268, 100, 20}, QStringLiteral("Back"));
    nextBtn8 = m_build.button(p, "nextBtn8", {379, 268, 100, 20}, QStringLiteral("Next"));
}

// Wires the welcome page: press and release on the help mark, the start button's action, and
// Return or Enter as the default-button keys.
void SetupWizard::bindPage0() {
    bindMouse(
        Oval1, this, [this] { return Oval1_MouseDown(); }, [this] { Oval1_MouseUp(); });
    connect(startNextBtn, &ButtonBox::Action, this, &SetupWizard::startNextBtn_Action);
    // The start button is the page's default button: Return presses it, also
    // though it takes no focus.
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Each shortcut belongs to page 0. The guard below lets it press the button only while the
        // button is visible and enabled.
        auto* s = new QShortcut(key, page(0));
        connect(s, &QShortcut::activated, this, [this] {
            // Emitting Action directly runs the same handler as a click, startNextBtn_Action.
            if (startNextBtn->isVisible() && startNextBtn->isEnabled()) emit startNextBtn->Action();
        });
    }
}

// Connects each control of pages 0 to 8 to its handler through the change, open and action binding
// helpers.
void SetupWizard::bindPages0to8() {
    bindOpen(connectionPop, &SetupWizard::connectionPop_Open);
    bindChange(connectionPop, &SetupWizard::connectionPop_Change);
    bindAction(printFromSalesForceNoBtn, &SetupWizard::printFromSalesForceNoBtn_Action);
    bindAction(printFromSalesForceYesBtn, &SetupWizard::printFromSalesForceYesBtn_Action);
    bindAction(printFromSalesForceBackBtn, &SetupWizard::printFromSalesForceBackBtn_Action);
    bindAction(nextBtn3, &SetupWizard::nextBtn3_Action);
    bindAction(backBtn3, &SetupWizard::backBtn3_Action);
    bindChange(printerPop, &SetupWizard::printerPop_Change);
    // The address field is handled on each text change and on each key press; the key handler's
    // result is passed back to bindKeyDown.
    connect(EditField5, &QLineEdit::textChanged, this, [this] { EditField5_TextChange(); });
    bindKeyDown(EditField5, this, [this](const QKeyEvent& k) { return EditField5_KeyDown(k); });
    bindOpen(PopupMenu5, &SetupWizard::PopupMenu5_Open);
    bindChange(PopupMenu5, &SetupWizard::PopupMenu5_Change);
    bindAction(findprinters, &SetupWizard::findprinters_Action);
    bindAction(nextBtn4, &SetupWizard::nextBtn4_Action);
    bindAction(backBtn4, &SetupWizard::backBtn4_Action);
    // The model menu's change and open go to the empty handlers; only nextBtn5_Action acts on the
    // choice.
    bindChange(printerModelPop, &SetupWizard::printerModelPop_Change);
    bindOpen(printerModelPop, &SetupWizard::printerModelPop_Open);
    bindAction(nextBtn5, &SetupWizard::nextBtn5_Action);
    bindAction(backBtn5, &SetupWizard::backBtn5_Action);
    bindAction(backBtn6, &SetupWizard::backBtn6_Action);
    bindAction(ribbonNoBtn, &SetupWizard::ribbonNoBtn_Action);
    bindAction(ribbonYesBtn, &SetupWizard::ribbonYesBtn_Action);
    bindAction(nextBtn7, &SetupWizard::nextBtn7_Action);
    bindAction(backBtn7, &SetupWizard::backBtn7_Action);
    bindAction(backBtn8, &SetupWizard::backBtn8_Action);
    bindAction(nextBtn8, &SetupWizard::nextBtn8_Action);
}
