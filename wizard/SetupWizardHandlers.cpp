// The wizard's handlers that the pages' own steps have not filled yet: each is
// bound to its control's event and does nothing (a key handler leaves the key
// to its control, a cell-background handler leaves the cell to the list).
#include <QKeyEvent>
#include <QPainter>

#include "wizard/SetupWizard.h"

void SetupWizard::PagePanel3_Change() {}

void SetupWizard::connectionPop_Open() {}

void SetupWizard::connectionPop_Change() {}

void SetupWizard::startNextBtn_Action() {}

bool SetupWizard::Oval1_MouseDown() {
    // The press is taken, so the release reaches Oval1_MouseUp.
    return true;
}

void SetupWizard::Oval1_MouseUp() {}

void SetupWizard::printFromSalesForceNoBtn_Action() {}

void SetupWizard::printFromSalesForceYesBtn_Action() {}

void SetupWizard::printFromSalesForceBackBtn_Action() {}

void SetupWizard::nextBtn3_Action() {}

void SetupWizard::backBtn3_Action() {}

void SetupWizard::printerPop_Change() {}

void SetupWizard::EditField5_TextChange() {}

bool SetupWizard::EditField5_KeyDown(const QKeyEvent& /*key*/) {
    return false;
}

void SetupWizard::PopupMenu5_Open() {}

void SetupWizard::PopupMenu5_Change() {}

void SetupWizard::findprinters_Action() {}

void SetupWizard::nextBtn4_Action() {}

void SetupWizard::backBtn4_Action() {}

void SetupWizard::printerModelPop_Change() {}

void SetupWizard::printerModelPop_Open() {}

void SetupWizard::nextBtn5_Action() {}

void SetupWizard::backBtn5_Action() {}

void SetupWizard::backBtn6_Action() {}

void SetupWizard::ribbonNoBtn_Action() {}

void SetupWizard::ribbonYesBtn_Action() {}

void SetupWizard::nextBtn7_Action() {}

void SetupWizard::backBtn7_Action() {}

void SetupWizard::backBtn8_Action() {}

void SetupWizard::nextBtn8_Action() {}

void SetupWizard::completeIcon_Paint(QPainter& /*g*/) {}

void SetupWizard::instAnotherBtn_Action() {}

void SetupWizard::backBtn81111_Action() {}
