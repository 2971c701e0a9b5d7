// The maintenance page's handlers that the page's own actions have not filled
// yet: each is bound to its control's event and does nothing.
#include "maintenance/MaintenancePage.h"

void MaintenancePage::maintTestBtn_Action() {}

void MaintenancePage::maintQueueBtn_Action() {}

void MaintenancePage::maintIntNameBtn_Action() {}

void MaintenancePage::maintDelBtn_Action() {}

void MaintenancePage::uninstBtn_Action() {}

void MaintenancePage::maintAdjDefBtn_Action() {}

void MaintenancePage::maintAdjExtracBtn_Action() {}

void MaintenancePage::maintExportBtn_Action() {}

void MaintenancePage::maintImportBtn_Action() {}

void MaintenancePage::maintAdjPageBtn_Action() {}

void MaintenancePage::maintCalibrateBtn_Action() {}

void MaintenancePage::maintResetPrinterBtn_Action() {}

void MaintenancePage::refrBtn_Action() {}

void MaintenancePage::maintNetBtn_Action() {}

void MaintenancePage::pauseSaveBtn_Action() {}

void MaintenancePage::delChunkSaveBtn_Action() {}

void MaintenancePage::debugChk_Action() {}

void MaintenancePage::sendBtn_Action() {}

void MaintenancePage::sendBtn1_Action() {}

bool MaintenancePage::sendFile_MouseDown() {
    // The press is taken, so the release of the same click reaches sendFile_MouseUp.
    return true;
}

void MaintenancePage::sendFile_MouseUp() {}
