// The wizard's handlers that the pages' own steps have not filled yet: each is
// bound to its control's event and does nothing (a key handler leaves the key
// to its control, a cell-background handler leaves the cell to the list).
#include <QKeyEvent>
#include <QPainter>

#include "wizard/SetupWizard.h"

void SetupWizard::sizesPop_Open() {}

void SetupWizard::sizesPop_Change() {}

void SetupWizard::nextBtn9_Action() {}

void SetupWizard::backBtn81_Action() {}

void SetupWizard::sizeAddBtn_Action() {}

void SetupWizard::measPop_Change() {}

void SetupWizard::measPop_Open() {}

void SetupWizard::sizeCancelBtn_Action() {}

bool SetupWizard::sizesLst_KeyDown(const QKeyEvent& /*key*/) {
    return false;
}

bool SetupWizard::sizesLst_CellBackgroundPaint(QPainter& /*g*/, int /*row*/, int /*column*/,
                                               const QRect& /*cell*/) {
    return false;
}

void SetupWizard::defLblSizBtn_Action() {}

void SetupWizard::custsizebut_Action() {}

void SetupWizard::remLblSizBtn_Action() {}

void SetupWizard::nextBtn821_Action() {}

void SetupWizard::backBtn81131_Action() {}

void SetupWizard::courierPop_Open() {}

void SetupWizard::nextBtn12_Action() {}

void SetupWizard::backBtn8112_Action() {}

void SetupWizard::AddPrinterBackBtn_Action() {}

void SetupWizard::addPrinterBtn_Action() {}

void SetupWizard::didPrintBtn_Action() {}

void SetupWizard::didNotPrintBtn_Action() {}

void SetupWizard::whatAppBackBtn_Action() {}

void SetupWizard::whatAppNextBtn_Action() {}

void SetupWizard::backBtn8113111_Action() {}

void SetupWizard::backBtn82111_Action() {}

void SetupWizard::backBtn20_Action() {}

void SetupWizard::nextBtn20_Action() {}
