#include "wizard/SetupWizard.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>

#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "core/UiHost.h"
#include "discovery/BonjourDiscovery.h"
#include "discovery/SatelitePrinters.h"
#include "discovery/UsbDiscovery.h"
#include "extraction/ExtracWindow.h"
#include "extraction/ExtractionSettings.h"
#include "settings/MediaType.h"

SetupWizard::SetupWizard(QWidget* form, QWidget* host, QObject* parent, Pages pages)
    : QObject(parent), m_host(host), m_build(form) {
    setObjectName(QStringLiteral("SetupWizard"));
    discovery.usb = UtilityMod::GetAvailableUSBPrinters;
    discovery.bonjour = UtilityMod::GetAvailableBonjourPrinters;
    discovery.satelite = UtilityMod::GetAvailableSatelitePrinters;
    // Every control gets its properties first; the events are bound afterwards,
    // so building raises nothing.
    createPanel();
    createPage0();
    bindPage0();
    if (pages == Pages::All) buildPagesFrom9();
    connect(PagePanel3, &QStackedWidget::currentChanged, this,
            [this](int) { PagePanel3_Change(); });
    // Leaving the installing page ends the wait for its test label.
    connect(PagePanel3, &QStackedWidget::currentChanged, this, [this](int page) {
        if (page != 15) abandonPrintWait();
    });
    showExtractionEditor = [this] {
        const ov::extraction::EditorEnd end = ExtracWindow::showSharedModal();
        if (end.wizardPage >= 0) PagePanel3->setCurrentIndex(end.wizardPage);
    };
    showMediaType = [](int row, const QString& queue) { setlabeltype::SetWithPrinter(row, queue); };
}

void SetupWizard::place(QWidget* w, int left, int top, int width, int height) {
    m_build.place(w, {left, top, width, height});
}

void SetupWizard::createPanel() {
    PagePanel3 = new QStackedWidget(m_host);
    PagePanel3->setObjectName(QStringLiteral("PagePanel3"));
    place(PagePanel3, 0, 80, 736, 655);
    for (int i = 0; i < 23; ++i) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("PagePanel3Page%1").arg(i));
        PagePanel3->addWidget(p);
        wizardPages << p;
    }
    PagePanel3->setCurrentIndex(0);
}

void SetupWizard::buildPagesTo8() {
    if (m_builtTo8) return;
    m_builtTo8 = true;
    // The connection menu comes first, before the other pages' controls.
    connectionPop = m_build.popup(page(3), "connectionPop", {240, 165, 256, 20},
                                  QStringLiteral("USB Connected Printer"));
    createPage2();
    createPage3();
    createPage4();
    createPages5to8();
    bindPages0to8();
    bindKeysTo8();
}

void SetupWizard::buildPagesFrom9() {
    if (m_builtFrom9) return;
    buildPagesTo8();
    m_builtFrom9 = true;
    createPages9to22();
    bindPages9to22();
    bindKeysFrom9();
}

void SetupWizard::openControls() {
    for (PopupMenu* m : m_opening) m->openControl();
    // A reset of the size lists made before the label-size page existed shows
    // once its menus have opened, as if the page had been there all along.
    showDueSizeLists();
}

void SetupWizard::bindAction(QPushButton* b, Handler h) {
    connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
}

void SetupWizard::bindChange(PopupMenu* m, Handler h) {
    connect(m, &PopupMenu::Change, this, h);
}

void SetupWizard::bindOpen(PopupMenu* m, Handler h) {
    connect(m, &PopupMenu::Open, this, h);
    m_opening << m;
}

void SetupWizard::bindKeysFrom9() {
    // Return presses the install button, the one default button of the pages,
    // while its page shows.
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* s = new QShortcut(key, page(14));
        connect(s, &QShortcut::activated, this, [this] {
            if (addPrinterBtn->isVisible() && addPrinterBtn->isEnabled()) addPrinterBtn->click();
        });
    }
}

void SetupWizard::bindKeysTo8() {
    // Pages 2 to 7 carry several cancel buttons; Escape presses their Back button,
    // unless a pop-up list is open: then it only closes the list.
    const QList<QPair<int, QPushButton*>> backs = {{2, printFromSalesForceBackBtn},
                                                   {3, backBtn3},
                                                   {4, backBtn4},
                                                   {5, backBtn5},
                                                   {6, backBtn6},
                                                   {7, backBtn7}};
    for (const auto& [index, back] : backs) {
        auto* s = new QShortcut(QKeySequence(Qt::Key_Escape), page(index));
        QPushButton* b = back;
        connect(s, &QShortcut::activated, this, [b] {
            // The list closes on the key before the shortcut is looked for.
            if (PopupMenu::listJustClosed()) return;
            if (QWidget* list = QApplication::activePopupWidget()) {
                list->close();
                return;
            }
            if (b->isVisible() && b->isEnabled()) b->click();
        });
    }
}
