// The wizard's pages 9 to 22: label sizes, courier, a second queue name,
// install, installing and the test question, completion, source application,
// label type and print content. Pages 11, 12, 17, 21 and 22 stay empty.
#include <QHeaderView>
#include <QLineEdit>

#include "controls/LocalisedControls.h"
#include "controls/Painting.h"
#include "controls/ProgressWheel.h"
#include "wizard/SetupWizard.h"

using namespace ov::form;

namespace {

const ButtonLook kSystemSize{.size = 0};
const LabelLook kMultiLine{.multiLine = true};
const FieldLook kSizeField{.size = 0, .align = Qt::AlignRight, .focusRing = false};

}  // namespace

// Builds pages 9, 10, 13, 14, 15, 16, 18, 19 and 20 only. Pages 11, 12, 17, 21 and 22 get no
// widgets here. Nothing is connected yet: bindPages9to22 does that afterwards.
void SetupWizard::createPages9to22() {
    createPage9();
    createPages10to14();
    createPages15to16();
    createPages18to20();
}

void SetupWizard::createPage9() {
    QWidget* p = page(9);
    // The menu starts with no rows. fillSizeOffers and sizesPop_Open in the label-size code fill
    // it later with the offered sizes and a final "Add Other Label Size" row.
    sizesPop = m_build.popup(p, "sizesPop", {20, 195, 239, 20}, QString(), 0);
    // Next on page 9 refuses to leave while the size list is empty, and otherwise goes to page 18.
    nextBtn9 = m_build.button(p, "nextBtn9", {379, 268, 100, 20}, QStringLiteral("Next"));
    backBtn81 = m_build.button(p, "backBtn81", {257, 268, 100, 20}, QStringLiteral("Back"));
    // In menu mode, Add takes the size chosen in sizesPop. While sizesPop is hidden, it takes the
    // typed custom size instead.
    sizeAddBtn =
        m_build.button(p, "sizeAddBtn", {271, 196, 60, 20}, QStringLiteral("Add"), kSystemSize);
    // showSizeEntry, custsizebut_Action and sizeCancelBtn_Action replace this text with
    // editSizesWin's catalogue or custom description, depending on the mode the page is in.
    sizeDesclbl = m_build.label(
        p, "sizeDesclbl", {20, 115, 326, 75},
        QStringLiteral("Select a label size from the popup menu below and click the Add button to "
                       "add it to the list of label sizes for this printer or choose Add Other "
                       "Label Size in the menu to add an other size."),
        {.size = 0, .multiLine = true});

    // The custom-size entry: unit, height and width inside the description's box
    // (shown only while it shows), the name over the left of sizesPop.
    measPop =
        m_build.popup(sizeDesclbl, "measPop", {252, 159, 79, 20}, QStringLiteral("mm\rin"), 0);
    // The unit menu has the rows "mm" and "in". measPop_Open selects row 1, and measPop_Change
    // rewrites both size fields' placeholder text with the chosen unit.
    measPop->setVisible(false);
    // The look is copied so each field can get its own hint, while the shared constant stays
    // unchanged.
    FieldLook look = kSizeField;
    look.hint = QStringLiteral("Height (mm)");
    // Height and width start hidden. custsizebut_Action, or picking "Add Other Label Size" in
    // sizesPop, shows them.
    heiTxt = m_build.field(sizeDesclbl, "heiTxt", {136, 157, 105, 25}, QString(), look);
    heiTxt->setVisible(false);
    look.hint = QStringLiteral("Width (mm)");
    widTxt = m_build.field(sizeDesclbl, "widTxt", {20, 157, 105, 25}, QString(), look);
    widTxt->setVisible(false);
    // This field starts 174 wide. When no sizes are offered, custsizebut_Action widens it to 239,
    // the width of sizesPop at the same x of 20, so it covers the menu's whole place.
    sizNameFld =
        m_build.field(p, "sizNameFld", {20, 194, 174, 25}, QString(),
                      {.size = 0, .align = Qt::AlignHCenter, .hint = "Name", .focusRing = false});
    sizNameFld->setVisible(false);
    // Cancel leaves the custom entry and returns to the menu. It stays hidden when there is no
    // menu to return to.
    sizeCancelBtn = m_build.button(p, "sizeCancelBtn", {206, 196, 60, 20}, QStringLiteral("Cancel"),
                                   kSystemSize);
    sizeCancelBtn->setVisible(false);

    labelSizeListLbl =
        m_build.label(p, "labelSizeListLbl", {379, 101, 100, 20}, QStringLiteral("Label Sizes"),
                      {.size = 0, .align = Qt::AlignLeft});
    // The list is built with 4 columns, and the width list on the next line has one entry for each
    // of the four. syncSizeRows fills the cells and stores each row's tag on column 0.
    sizesLst = new FormListBox(p, 4);
    sizesLst->setObjectName(QStringLiteral("sizesLst"));
    place(sizesLst, 379, 128, 337, 85);
    sizesLst->setFont(ov::controlFont(QStringLiteral("System"), 12));
    sizesLst->setColumnWidths(QStringLiteral("85%,0,0,15%"));
    // Rows are 25 high, the same height as the page's entry fields.
    sizesLst->verticalHeader()->setDefaultSectionSize(25);
    sizesLst->setAttribute(Qt::WA_MacShowFocusRect, false);
    Label3 = m_build.label(p, "Label3", {20, 86, 302, 23}, QStringLiteral("Label/Page Sizes"),
                           {.size = 16, .bold = true});
    // Make Default and Remove both act on the selected row of sizesLst. Each shows a message and
    // does nothing when no row is selected.
    defLblSizBtn = m_build.button(p, "defLblSizBtn", {623, 101, 92, 20},
                                  QStringLiteral("Make Default"), kSystemSize);
    // Shows the custom-size entry. It is hidden again whenever the entry replaces the menu.
    custsizebut = m_build.button(p, "custsizebut", {20, 229, 152, 20},
                                 QStringLiteral("Add Other Size Label"));
    remLblSizBtn = m_build.button(p, "remLblSizBtn", {553, 101, 66, 20}, QStringLiteral("Remove"),
                                  kSystemSize);
}

void SetupWizard::createPages10to14() {
    QWidget* p = page(10);
    locationLbl112 = m_build.label(
        p, "locationLbl112", {47, 100, 641, 89},
        QStringLiteral("If you are printing from a courier delivery website i.e. UPS, DPD, Fedex, "
                       "USPS etc, or ebay/PayPal shipping.\r\rPlease select the instructions for "
                       "correct setup and settings from the popup menu below.\r\rOr choose Other "
                       "Website Or Application for printing from another website or application."),
        kMultiLine);
    // Courier page (10) navigation. courierPop below it starts empty and only has an Open handler
    // bound.
    nextBtn821 = m_build.button(p, "nextBtn821", {379, 268, 100, 20}, QStringLiteral("Next"));
    backBtn81131 = m_build.button(p, "backBtn81131", {257, 268, 100, 20}, QStringLiteral("Back"));
    courierPop = m_build.popup(p, "courierPop", {257, 193, 222, 23}, QString());

    // Page 13 lets the queue be given a further name in nameFld2, with its own Next and Back
    // buttons.
    p = page(13);
    locationLbl111 = m_build.label(
        p, "locationLbl111", {121, 115, 493, 62},
        QStringLiteral("You can set up the same printer with different names to allow quick and "
                       "easy access to different presets for extraction and printer settings "
                       "simply by selecting the printer in the print dialog. i.e. Label Printer "
                       "for Fed Ex\r\r\rIf you would like you can edit the printer name now."),
        kMultiLine);
    nameFld2 = m_build.field(p, "nameFld2", {227, 189, 281, 22}, QString(), {.size = 0});
    nextBtn12 = m_build.button(p, "nextBtn12", {379, 268, 100, 20}, QStringLiteral("Next"));
    backBtn8112 = m_build.button(p, "backBtn8112", {257, 268, 100, 20}, QStringLiteral("Back"));

    p = page(14);
    StaticText16 = m_build.label(
        p, "StaticText16", {60, 100, 616, 120},
        QStringLiteral("If you need to change the default settings after installation ie "
                       "Darkness. Install the printer and then go to the maintenance tab, select "
                       "your printer and click 'Adjust Default Settings'.\r\rClick \"Install "
                       "Printer\" to finish the printer installation."),
        kMultiLine);
    // Page 14 is the last page before installing. Its Back is wider than the other pages' buttons
    // so it lines up with the install button.
    AddPrinterBackBtn =
        m_build.button(p, "AddPrinterBackBtn", {301, 268, 134, 20}, QStringLiteral("Back"));
    // The install button sits on a light frame with a green border.
    RoundRectangle1 = new FormRoundRect(p, ov::rgb(0xF9F9F9), ov::rgb(0x7AC64B), 3.0, 16.0, 16.0);
    RoundRectangle1->setObjectName(QStringLiteral("RoundRectangle1"));
    place(RoundRectangle1, 291, 197, 154, 41);
    // Marked as the default button, so it is the one the page offers first.
    addPrinterBtn = m_build.button(p, "addPrinterBtn", {302, 207, 134, 20},
                                   QStringLiteral("Install Printer"), {.isDefault = true});
}

void SetupWizard::createPages15to16() {
    QWidget* p = page(15);
    // The status text has a progress wheel as a child widget, so the wheel shows and hides
    // together with it.
    checkingInstallLbl1 = new StatusText(p);
    checkingInstallLbl1->setObjectName(QStringLiteral("checkingInstallLbl1"));
    // Like the other texts in this file, the message separates its lines with carriage returns.
    checkingInstallLbl1->setText(withLineBreaks(QStringLiteral("Installing Printer\r\rPlease Wait")));
    place(checkingInstallLbl1, 20, 126, 696, 88);
    styleLabel(checkingInstallLbl1, 24, ov::rgb(0x383C40), Qt::AlignHCenter, true);
    printInstallSpin = new ProgressWheel(checkingInstallLbl1);
    printInstallSpin->setObjectName(QStringLiteral("printInstallSpin"));
    place(printInstallSpin, 350, 156, 35, 35);
    printInstallSpin->setEnabled(false);
    // The lines below the wheel may take the room down to the answer buttons,
    // which are hidden while the wheel turns.
    checkingInstallLbl1->setGrowthLimit(268 - 6 - 126);
    checkingInstallLbl1->setWheel(printInstallSpin);
    // The Yes/No pair answers whether the test page printed. Both buttons start hidden, side by
    // side at y 268.
    didPrintBtn =
        m_build.button(p, "didPrintBtn", {386, 268, 100, 20}, QStringLiteral("Yes"), kSystemSize);
    didPrintBtn->setVisible(false);
    didNotPrintBtn =
        m_build.button(p, "didNotPrintBtn", {249, 268, 100, 20}, QStringLiteral("No"), kSystemSize);
    didNotPrintBtn->setVisible(false);

    p = page(16);
    // A 65 by 65 canvas. completeIcon_Paint stretches the tick picture over its whole area.
    completeIcon = new FormCanvas(p);
    completeIcon->setObjectName(QStringLiteral("completeIcon"));
    place(completeIcon, 337, 266, 65, 65);
    instCompLbl = m_build.label(p, "instCompLbl", {103, 84, 530, 32},
                                QStringLiteral("Installation Complete"), {.size = 20});
    instCompLbl2 = m_build.label(
        p, "instCompLbl2", {76, 118, 584, 165},
        QStringLiteral("You can now print from any application, you no longer need to use this "
                       "installer to print.\r\rIf you are using the extraction feature you no "
                       "longer need to save the PDF simply print directly from your app (web "
                       "browser, etc..) to the printer you have just installed.\r\rPlease make "
                       "sure you have selected \"Extract From Page\" as the label size in the Page "
                       "Setup or Print dialog if you are using extraction."),
        {.size = 13, .multiLine = true});
    // Install another resets the print settings to their defaults, sets the name field back to "My
    // Printer", clears the location and returns to page 0.
    instAnotherBtn =
        m_build.button(p, "instAnotherBtn", {230, 343, 127, 20}, QStringLiteral("Install another"));
    // Despite its name, this button is labelled Quit, and its action quits the application with
    // code 0.
    backBtn81111 = m_build.button(p, "backBtn81111", {379, 343, 127, 20}, QStringLiteral("Quit"));
}

void SetupWizard::createPages18to20() {
    QWidget* p = page(18);
    // Page 18 asks which application the labels are printed from. Its rows are separated by
    // carriage returns, six in all.
    whatAppBackBtn =
        m_build.button(p, "whatAppBackBtn", {257, 268, 100, 20}, QStringLiteral("Back"));
    whatAppNextBtn =
        m_build.button(p, "whatAppNextBtn", {378, 268, 100, 20}, QStringLiteral("Next"));
    // Its rows are compared by text when the page's Next acts.
    courierPop1 =
        m_build.popup(p, "courierPop1", {225, 207, 287, 20},
                      QStringLiteral("Web Browser (ie Safari, Chrome etc)\rPreview\rPages\r"
                                     "Other Applications\rAmazon Workspaces\r"
                                     "Extract Top Left Of Page"));
    locationLbl1121 = m_build.label(
        p, "locationLbl1121", {47, 100, 641, 86},
        QStringLiteral("Please choose below what applications you are printing from.\r\rIf you "
                       "are not printing from a Web Browser or Preview (Acrobat will not scale "
                       "your labels correctly) please choose \"Other Application\" unless your "
                       "application is listed."),
        kMultiLine);

    p = page(19);
    backBtn8113111 =
        m_build.button(p, "backBtn8113111", {257, 268, 100, 20}, QStringLiteral("Back"));
    backBtn82111 = m_build.button(p, "backBtn82111", {379, 268, 100, 20}, QStringLiteral("Next"));
    // The chosen row's index is the queue's default label type: the order is stored.
    labeltypepop = m_build.popup(
        p, "labeltypepop", {164, 218, 407, 20},
        QStringLiteral("Die Cut Standard Labels On Rolls (with backing between each label)\r"
                       "Continuous Paper (Not Labels)\rSee Through Reflective Sensed Labels (very "
                       "rare)\rBlack Marked on underside of backing or Slotted Labels"));
    locationLbl11211 = m_build.label(
        p, "locationLbl11211", {47, 100, 641, 95},
        QStringLiteral("Please choose below what sort of labels you are printing onto.\r\rThis "
                       "will be set as the default label type in your settings.\r\rChoosing the "
                       "wrong setting may cause unexpected results."),
        kMultiLine);

    p = page(20);
    backBtn20 = m_build.button(p, "backBtn20", {257, 268, 100, 20}, QStringLiteral("Back"));
    nextBtn20 = m_build.button(p, "nextBtn20", {379, 268, 100, 20}, QStringLiteral("Next"));
    // Menu rows show an ampersand as it is; the index is the stored dither mode.
    ditherpop = m_build.popup(p, "ditherpop", {164, 218, 407, 20},
                              QStringLiteral("Barcodes & Text\rImages with more than one colour "
                                             "(Dither)"));
    locationLbl112111 = m_build.label(
        p, "locationLbl112111", {47, 100, 641, 94},
        QStringLiteral("Please choose below what you are printing onto the labels.\r\rIf you are "
                       "printing any barcodes choose the “Barcodes\" option.\rThis will ensure "
                       "that the barcodes printed are readable."),
        kMultiLine);
}

// These bindings read the widget pointers that the create functions set, so they must run after
// createPages9to22.
void SetupWizard::bindPages9to22() {
    bindOpen(sizesPop, &SetupWizard::sizesPop_Open);
    bindChange(sizesPop, &SetupWizard::sizesPop_Change);
    bindAction(nextBtn9, &SetupWizard::nextBtn9_Action);
    bindAction(backBtn81, &SetupWizard::backBtn81_Action);
    bindAction(sizeAddBtn, &SetupWizard::sizeAddBtn_Action);
    bindChange(measPop, &SetupWizard::measPop_Change);
    bindOpen(measPop, &SetupWizard::measPop_Open);
    bindAction(sizeCancelBtn, &SetupWizard::sizeCancelBtn_Action);
    // sizesLst_KeyDown reports a key as handled whenever a row is selected, and as not handled
    // otherwise.
    bindKeyDown(sizesLst, this, [this](const QKeyEvent& k) { return sizesLst_KeyDown(k); });
    // The callback paints the size cell's background and then returns false.
    sizesLst->CellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return sizesLst_CellBackgroundPaint(g, row, column, cell);
    };
    bindAction(defLblSizBtn, &SetupWizard::defLblSizBtn_Action);
    bindAction(custsizebut, &SetupWizard::custsizebut_Action);
    bindAction(remLblSizBtn, &SetupWizard::remLblSizBtn_Action);
    bindAction(nextBtn821, &SetupWizard::nextBtn821_Action);
    bindAction(backBtn81131, &SetupWizard::backBtn81131_Action);
    // courierPop gets only an Open handler here, and no Change handler.
    bindOpen(courierPop, &SetupWizard::courierPop_Open);
    bindAction(nextBtn12, &SetupWizard::nextBtn12_Action);
    bindAction(backBtn8112, &SetupWizard::backBtn8112_Action);
    bindAction(AddPrinterBackBtn, &SetupWizard::AddPrinterBackBtn_Action);
    bindAction(addPrinterBtn, &SetupWizard::addPrinterBtn_Action);
    bindAction(didPrintBtn, &SetupWizard::didPrintBtn_Action);
    bindAction(didNotPrintBtn, &SetupWizard::didNotPrintBtn_Action);
    // The canvas signals Paint with a painter, so it is connected directly rather than through
    // bindAction.
    connect(completeIcon, &FormCanvas::Paint, this, &SetupWizard::completeIcon_Paint);
    bindAction(instAnotherBtn, &SetupWizard::instAnotherBtn_Action);
    bindAction(backBtn81111, &SetupWizard::backBtn81111_Action);
    bindAction(whatAppBackBtn, &SetupWizard::whatAppBackBtn_Action);
    bindAction(whatAppNextBtn, &SetupWizard::whatAppNextBtn_Action);
    bindAction(backBtn8113111, &SetupWizard::backBtn8113111_Action);
    bindAction(backBtn82111, &SetupWizard::backBtn82111_Action);
    bindAction(backBtn20, &SetupWizard::backBtn20_Action);
    bindAction(nextBtn20, &SetupWizard::nextBtn20_Action);
}
