#include "wizard/SetupWizard.h"

#include <QStackedWidget>

#include "controls/ButtonBox.h"
#include "controls/FormHelpers.h"
#include "controls/Painting.h"

SetupWizard::SetupWizard(QWidget* form, QWidget* host, QObject* parent)
    : QObject(parent), m_form(form), m_host(host) {
    setObjectName(QStringLiteral("SetupWizard"));
    createPages();
}

void SetupWizard::place(QWidget* w, int left, int top, int width, int height) {
    ov::form::place(m_form, w, left, top, width, height);
}

void SetupWizard::createPages() {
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

    startNextBtn = new ButtonBox(wizardPages.at(0));
    startNextBtn->setObjectName(QStringLiteral("startNextBtn"));
    place(startNextBtn, 108, 360, 520, 51);
    startNextBtn->Caption = startNextBtn->text =
        QStringLiteral("Click Here To Install Your Printer Now");
    startNextBtn->textFont = QStringLiteral("System");
    startNextBtn->textSize = 18;
    startNextBtn->UseDefaultFont = false;
    startNextBtn->UseDefaultColors = true;
    startNextBtn->isDefault = true;
    startNextBtn->cornerWidth = startNextBtn->cornerHeight = 10;
    startNextBtn->borderWidth = 1;
    startNextBtn->backColour = ov::rgb(0xF9F9F9);
    startNextBtn->textAlign = 1;
    startNextBtn->textPlacement = 1;
    startNextBtn->showsMouseOver = startNextBtn->showsMouseDown = true;
    startNextBtn->hasImage = startNextBtn->Popup = startNextBtn->popupMenu = false;
    startNextBtn->isTab = startNextBtn->appearsDisabled = false;
    startNextBtn->transparency = 0;
}
