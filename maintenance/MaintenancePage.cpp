/*
 * Builds the Maintenance tab's controls and connects them to the page's handlers. The constructor
 * runs createRows (which also makes the queue band), then createStrip, then bindEvents, because
 * bindEvents connects through the widget pointers the first two fill. Every box is given in the
 * coordinates of form, and m_build turns it into a position inside the parent. The row buttons
 * start disabled except Uninstall and Import, and every strip control starts hidden. expertStrip
 * hands the strip's controls to callers that switch the strip.
 */
#include "maintenance/MaintenancePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "controls/Painting.h"
#include "controls/ProgressWheel.h"
#include "core/WindowState.h"
#include "extraction/ExtracWindow.h"

using namespace ov::form;

MaintenancePage::MaintenancePage(QWidget* form, QWidget* page, QObject* parent)
    : QObject(parent), m_form(form), m_page(page), m_build(form) {
    setObjectName(QStringLiteral("MaintenancePage"));
    // Order matters: bindEvents dereferences every control pointer, and each stays null until
    // these two builders have run.
    createRows();
    createStrip();
    bindEvents();
    // This is assigned last and only here, so a caller that replaces it after construction keeps
    // its own function.
    extractionEditor = &ExtracWindow::ModifyExtraction;
}

QString MaintenancePage::placeholderRow() {
    return QStringLiteral("No Printers Found Using Ostrevane Thermal Driver");
}

void MaintenancePage::place(QWidget* w, int left, int top, int width, int height) {
    m_build.place(w, {left, top, width, height});
}

void MaintenancePage::createRows() {
    QWidget* p = m_page;
    // Explanations end at x 407 and stand right-aligned; buttons start at x 419.
    const LabelLook right{.align = Qt::AlignRight};
    // Every explanation ends at x 407 because its width is 407 minus left. A row at left 20 gets
    // width 387 and one at left 80 gets 327, each 28 high and right-aligned against the button
    // column.
    auto label = [&](const char* name, int left, int top, const char* text) {
        const int width = 407 - left;
        return m_build.label(p, name, {left, top, width, 28}, QString::fromUtf8(text), right);
    };
    // Buttons default to x 419 and width 171, ending at 590. The Export/Import pair (80 wide at
    // 419 and 80 wide at 510) ends at 499 and 590, so it spans the same column with an 11-pixel
    // gap.
    auto button = [&](const char* name, int top, const char* caption, int width = 171,
                      int left = 419) {
        PushButtonT* b =
            m_build.button(p, name, {left, top, width, 28}, QString::fromUtf8(caption));
        // Each row button starts disabled; port_Change enables the queue's actions once a row
        // names a queue.
        b->setEnabled(false);
        return b;
    };
    maintTestBtn = button("maintTestBtn", 138, "Test");
    StaticText322 =
        label("StaticText322", 20, 364, "Click Check Queue Status to see if the Queue is OK >");
    maintQueueBtn = button("maintQueueBtn", 367, "Check Queue Status");
    StaticText3221 =
        label("StaticText3221", 20, 397, "Get the internal name for apps such as SalesForce >");
    maintIntNameBtn = button("maintIntNameBtn", 400, "Get Internal Name");
    StaticText32211 = label("StaticText32211", 20, 498, "Delete this printer for reinstallation >");
    maintDelBtn = button("maintDelBtn", 498, "Delete This Printer");
    uninstLbl = label("uninstLbl", 20, 528, "Uninstall And Remove All Drivers >");
    uninstBtn = button("uninstBtn", 531, "Uninstall");
    // Uninstall gets its own font and, with Import, is one of only two row buttons enabled before
    // any queue is chosen.
    uninstBtn->setFont(ov::controlFont(helveticaNeue(), 0));
    uninstBtn->setEnabled(true);
    StaticText3222 =
        label("StaticText3222", 80, 168, "Click to adjust the default printer settings >");
    maintAdjDefBtn = button("maintAdjDefBtn", 169, "Adjust Default Settings");
    StaticText32221 =
        label("StaticText32221", 80, 234, "Click to adjust the extraction settings >");
    maintAdjExtracBtn = button("maintAdjExtracBtn", 237, "Adjust Extraction Settings");
    StaticText32212 = label("StaticText32212", 20, 430,
                            "Export / Import printer settings for another computer >");
    maintExportBtn = button("maintExportBtn", 433, "Export", 80);
    maintImportBtn = button("maintImportBtn", 433, "Import", 80, 510);
    maintImportBtn->setEnabled(true);
    StaticText32222 =
        label("StaticText32222", 80, 201, "Click to adjust the available page/label sizes >");
    maintAdjPageBtn = button("maintAdjPageBtn", 204, "Edit Page/Label Sizes");
    StaticText32 = label("StaticText32", 80, 135, "Click Test to print a test label >");
    Label10 = label("Label10", 80, 268, "Click to calibrate the printer to the label size >");
    // Only three explanations start greyed: this one, the reset row's and the media-type row's.
    Label10->setEnabled(false);
    maintCalibrateBtn = button("maintCalibrateBtn", 270, "Calibrate Media");
    Label11 =
        label("Label11", 80, 465, "Click to reset the printer to it’s factory default settings >");
    Label11->setEnabled(false);
    maintResetPrinterBtn = button("maintResetPrinterBtn", 465, "Reset Printer To Defaults");
    // The band is made here, between the reset and network rows, so its widgets come between those
    // rows in the default focus order that Qt takes from creation order.
    createQueueBand();
    LabelT1 =
        label("LabelT1", 20, 330, "Click to adjust the printers network settings (if available) >");
    maintNetBtn = button("maintNetBtn", 333, "Adjust Network Settings");
    LabelMedType = label("LabelMedType", 80, 299,
                         "Click to set the media type (Die Cut, Continuous, Black Mark) >");
    LabelMedType->setEnabled(false);
    butMedType = button("butMedType", 301, "Set Media Type");
}

void MaintenancePage::createQueueBand() {
    Rectangle4 = new FormRect(m_page, ov::rgb(0xE8E8E8), ov::rgb(0xCECECE));
    Rectangle4->setObjectName(QStringLiteral("Rectangle4"));
    place(Rectangle4, -1, 80, 737, 46);
    // Like every box here, this one is in form coordinates; with the band's top at 80, the button
    // lands 11 pixels into it.
    refrBtn =
        m_build.button(Rectangle4, "refrBtn", {602, 91, 93, 28}, QStringLiteral("Refresh List"));
    refrBtn->setVisible(false);
    // The pop-up starts with the placeholder row only, so no queue is chosen until the list is
    // refilled from the installed queues.
    port = m_build.popup(Rectangle4, "port", {199, 94, 391, 20},
                         placeholderRow() + QLatin1Char('\r'), 0);
    StaticText31 = m_build.label(Rectangle4, "StaticText31", {76, 93, 111, 20},
                                 QStringLiteral("Choose Printer >"), {.align = Qt::AlignRight});
    // The wheel lies over the left end of the Refresh button; one of the two shows.
    portloader = new ProgressWheel(Rectangle4);
    portloader->setObjectName(QStringLiteral("portloader"));
    place(portloader, 593, 95, 26, 16);
}

void MaintenancePage::createStrip() {
    // The strip is a child of form, not of the page, and spans y 568 to 703, below the last row
    // (Uninstall, 531 to 559).
    Rectangle6 = new FormRect(m_form, ov::rgb(0xE8E8E8), ov::rgb(0xCECECE));
    Rectangle6->setObjectName(QStringLiteral("Rectangle6"));
    place(Rectangle6, 0, 568, 738, 135);
    QWidget* r = Rectangle6;
    // Every control of the strip starts hidden; the buttons also disabled.
    auto button = [&](PushButtonT*& b, const char* name, const char* caption, const Box& box) {
        b = m_build.button(r, name, box, QString::fromLatin1(caption),
                           {.size = 0, .font = QStringLiteral("System")});
        b->setVisible(false);
        b->setEnabled(false);
    };
    auto field = [&](QLineEdit*& f, const char* name, const Box& box) {
        f = m_build.field(r, name, box, QString(), {.size = 0, .font = QStringLiteral("System")});
        f->setVisible(false);
    };
    auto label = [&](LabelT*& lb, const char* name, const char* text, const Box& box) {
        lb = m_build.label(r, name, box, QString::fromUtf8(text), {.align = Qt::AlignRight});
        lb->setVisible(false);
    };
    button(pauseSaveBtn, "pauseSaveBtn", "Save", {627, 661, 80, 20});
    field(pauseTxt, "pauseTxt", {534, 662, 80, 22});
    label(pauseLbl, "pauseLbl", "Pause Between Labels:", {386, 661, 135, 22});
    button(delChunkSaveBtn, "delChunkSaveBtn", "Save", {628, 631, 80, 20});
    field(chunkTxt, "chunkTxt", {535, 632, 80, 22});
    label(chunkLbl, "chunkLbl", "Chunk Size:", {450, 631, 67, 22});
    field(delayTxt, "delayTxt", {534, 603, 80, 22});
    label(delayLbl, "delayLbl", "Delay:", {476, 601, 40, 22});
    // The box is made unchecked, and before bindEvents connects toggled, so building the strip
    // never runs debugChk_Action.
    debugChk = m_build.checkBox(r, "debugChk", {620, 579, 21, 20}, QString(), false, 0,
                                QStringLiteral("System"));
    debugChk->setVisible(false);
    label(debugLbl, "debugLbl", "Enable Debug Mode >", {468, 576, 143, 20});
    button(sendBtn, "sendBtn", "Send", {240, 610, 80, 20});
    field(sendTxt, "sendTxt", {123, 610, 105, 22});
    label(sendLbl, "sendLbl", "Send Command:", {12, 609, 107, 22});
    // The upload's Send stays disabled until sendFile_MouseUp puts a chosen, non-empty path into
    // sendFile.
    button(sendBtn1, "sendBtn1", "Send", {240, 662, 80, 20});
    label(sendLbl1, "sendLbl1", "Upload File:", {29, 634, 90, 22});
    field(sendFile, "sendFile", {123, 636, 197, 22});
    // It is read-only, so the path can only come from the file chooser opened on a click.
    sendFile->setReadOnly(true);
    label(sendLbl2, "sendLbl2", " Advanced Configuration (At your own risk)", {12, 576, 300, 20});
    // The heading alone overrides the right alignment that the label lambda gives.
    sendLbl2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MaintenancePage::bindEvents() {
    using Handler = void (MaintenancePage::*)();
    // Wraps a handler pointer in a lambda that drops clicked's checked argument. With this as the
    // context object, the connection ends when the page is destroyed.
    auto action = [this](QPushButton* b, Handler h) {
        connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
    };
    action(maintTestBtn, &MaintenancePage::maintTestBtn_Action);
    action(maintQueueBtn, &MaintenancePage::maintQueueBtn_Action);
    action(maintIntNameBtn, &MaintenancePage::maintIntNameBtn_Action);
    action(maintDelBtn, &MaintenancePage::maintDelBtn_Action);
    action(uninstBtn, &MaintenancePage::uninstBtn_Action);
    action(maintAdjDefBtn, &MaintenancePage::maintAdjDefBtn_Action);
    action(maintAdjExtracBtn, &MaintenancePage::maintAdjExtracBtn_Action);
    action(maintExportBtn, &MaintenancePage::maintExportBtn_Action);
    action(maintImportBtn, &MaintenancePage::maintImportBtn_Action);
    action(maintAdjPageBtn, &MaintenancePage::maintAdjPageBtn_Action);
    action(maintCalibrateBtn, &MaintenancePage::maintCalibrateBtn_Action);
    action(maintResetPrinterBtn, &MaintenancePage::maintResetPrinterBtn_Action);
    action(refrBtn, &MaintenancePage::refrBtn_Action);
    connect(port, &PopupMenu::Change, this, &MaintenancePage::port_Change);
    action(maintNetBtn, &MaintenancePage::maintNetBtn_Action);
    action(pauseSaveBtn, &MaintenancePage::pauseSaveBtn_Action);
    action(delChunkSaveBtn, &MaintenancePage::delChunkSaveBtn_Action);
    // Checking the box from code acts as the person's click does.
    connect(debugChk, &QCheckBox::toggled, this, [this] { debugChk_Action(); });
    action(sendBtn, &MaintenancePage::sendBtn_Action);
    action(sendBtn1, &MaintenancePage::sendBtn1_Action);
    bindMouse(
        sendFile, this, [this] { return sendFile_MouseDown(); }, [this] { sendFile_MouseUp(); });
}

// Lists sixteen of the strip's seventeen controls; the heading sendLbl2 and the frame Rectangle6
// are not in it.
QList<QWidget*> MaintenancePage::expertStrip() const {
    return {debugLbl,        debugChk, delayLbl, delayTxt,     chunkLbl, chunkTxt,
            delChunkSaveBtn, pauseTxt, pauseLbl, pauseSaveBtn, sendTxt,  sendLbl,
            sendBtn,         sendFile, sendLbl1, sendBtn1};
}
