#include "maintenance/MaintenancePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "controls/FormHelpers.h"
#include "controls/LocalisedControls.h"
#include "controls/Painting.h"
#include "controls/ProgressWheel.h"
#include "core/WindowState.h"

using namespace ov::form;

MaintenancePage::MaintenancePage(QWidget* form, QWidget* page, QObject* parent)
    : QObject(parent), m_form(form), m_page(page) {
    setObjectName(QStringLiteral("MaintenancePage"));
    createQueueBand();
    createStrip();
}

QString MaintenancePage::placeholderRow() {
    return QStringLiteral("No Printers Found Using Ostrevane Thermal Driver");
}

void MaintenancePage::place(QWidget* w, int left, int top, int width, int height) {
    ov::form::place(m_form, w, left, top, width, height);
}

void MaintenancePage::createQueueBand() {
    Rectangle4 = new FormRect(m_page, ov::rgb(0xE8E8E8), ov::rgb(0xCECECE));
    Rectangle4->setObjectName(QStringLiteral("Rectangle4"));
    place(Rectangle4, -1, 80, 737, 46);
    refrBtn = makeButton(Rectangle4, QStringLiteral("refrBtn"), QStringLiteral("Refresh List"));
    place(refrBtn, 602, 91, 93, 28);
    refrBtn->setVisible(false);
    port = new QComboBox(Rectangle4);
    port->setObjectName(QStringLiteral("port"));
    place(port, 199, 94, 391, 20);
    port->setFont(ov::controlFont(helveticaNeue(), 0));
    port->addItem(placeholderRow());
    port->setCurrentIndex(0);
    connect(port, &QComboBox::currentIndexChanged, this, [this](int) { port_Change(); });
    StaticText31 =
        makeLabel(Rectangle4, QStringLiteral("StaticText31"), QStringLiteral("Choose Printer >"));
    place(StaticText31, 76, 93, 111, 20);
    StaticText31->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitToWidth(StaticText31);
    portloader = new ProgressWheel(Rectangle4);
    portloader->setObjectName(QStringLiteral("portloader"));
    place(portloader, 593, 95, 26, 16);
}

void MaintenancePage::createStrip() {
    Rectangle6 = new FormRect(m_form, ov::rgb(0xE8E8E8), ov::rgb(0xCECECE));
    Rectangle6->setObjectName(QStringLiteral("Rectangle6"));
    place(Rectangle6, 0, 568, 738, 135);
    QWidget* r = Rectangle6;
    auto button = [&](PushButtonT*& b, const char* name, const char* caption, int l, int t, int w,
                      int h) {
        b = makeButton(r, QString::fromLatin1(name), QString::fromLatin1(caption));
        place(b, l, t, w, h);
        b->setFont(ov::controlFont(QStringLiteral("System"), 0));
        b->setVisible(false);
        b->setEnabled(false);
    };
    auto field = [&](QLineEdit*& f, const char* name, int l, int t, int w, int h) {
        f = makeField(r, QString::fromLatin1(name));
        place(f, l, t, w, h);
        f->setVisible(false);
    };
    auto label = [&](LabelT*& lb, const char* name, const char* text, int l, int t, int w, int h) {
        lb = makeLabel(r, QString::fromLatin1(name), QString::fromUtf8(text));
        place(lb, l, t, w, h);
        lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fitToWidth(lb);
        lb->setVisible(false);
    };
    button(pauseSaveBtn, "pauseSaveBtn", "Save", 627, 661, 80, 20);
    field(pauseTxt, "pauseTxt", 534, 662, 80, 22);
    label(pauseLbl, "pauseLbl", "Pause Between Labels:", 386, 661, 135, 22);
    button(delChunkSaveBtn, "delChunkSaveBtn", "Save", 628, 631, 80, 20);
    field(chunkTxt, "chunkTxt", 535, 632, 80, 22);
    label(chunkLbl, "chunkLbl", "Chunk Size:", 450, 631, 67, 22);
    field(delayTxt, "delayTxt", 534, 603, 80, 22);
    label(delayLbl, "delayLbl", "Delay:", 476, 601, 40, 22);
    debugChk = new QCheckBox(r);
    debugChk->setObjectName(QStringLiteral("debugChk"));
    place(debugChk, 620, 579, 21, 20);
    debugChk->setVisible(false);
    label(debugLbl, "debugLbl", "Enable Debug Mode >", 468, 576, 143, 20);
    button(sendBtn, "sendBtn", "Send", 240, 610, 80, 20);
    field(sendTxt, "sendTxt", 123, 610, 105, 22);
    label(sendLbl, "sendLbl", "Send Command:", 12, 609, 107, 22);
    button(sendBtn1, "sendBtn1", "Send", 240, 662, 80, 20);
    label(sendLbl1, "sendLbl1", "Upload File:", 29, 634, 90, 22);
    field(sendFile, "sendFile", 123, 636, 197, 22);
    sendFile->setReadOnly(true);
    label(sendLbl2, "sendLbl2", " Advanced Configuration (At your own risk)", 12, 576, 300, 20);
    sendLbl2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QList<QWidget*> MaintenancePage::expertStrip() const {
    return {debugLbl,        debugChk, delayLbl, delayTxt,     chunkLbl, chunkTxt,
            delChunkSaveBtn, pauseTxt, pauseLbl, pauseSaveBtn, sendTxt,  sendLbl,
            sendBtn,         sendFile, sendLbl1, sendBtn1};
}

void MaintenancePage::port_Change() {
    const int i = port->currentIndex();
    const QString text = i >= 0 ? port->itemText(i) : QString();
    if (i >= 0 && !text.isEmpty() && text != placeholderRow()) {
        ov::win().gport = port->itemData(i).toString();
        ov::win().gname = text;
    }
    emit portChanged();
}
