// The handlers of the maintenance page's advanced-configuration strip: the
// pause, delay and chunk size of the chosen queue, the driver's debug mode, the
// command console and the raw file upload.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include "controls/LocalisedControls.h"
#include "core/Frame.h"
#include "core/FileChoosers.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "maintenance/ExpertOptions.h"
#include "maintenance/MaintenancePage.h"
#include "maintenance/PrinterCommands.h"
#include "maintenance/QueueRoads.h"
#include "ppd/PrinterVars.h"
#include "settings/CommandWin.h"

using UtilityMod::printerVars;

void MaintenancePage::pauseSaveBtn_Action() {
    // The settings are read again, so the Save never rewrites another queue.
    if (!readChosenQueue(nullptr)) return;
    QString why;
    if (!ov::storePause(printerVars, pauseTxt->text(), &why)) {
        ov::ui().message(why);
        return;
    }
    ov::rewriteQueue();
}

void MaintenancePage::delChunkSaveBtn_Action() {
    if (!readChosenQueue(nullptr)) return;
    QString why;
    if (!ov::storeDelayAndChunk(printerVars, delayTxt->text(), chunkTxt->text(), &why)) {
        ov::ui().message(why);
        return;
    }
    ov::rewriteQueue();
}

void MaintenancePage::debugChk_Action() {
    if (!ov::setDebugMode(debugChk->isChecked()))
        ov::ui().message(QStringLiteral("The debug mode could not be changed."));
}

void MaintenancePage::sendBtn_Action() {
    if (!readChosenQueue("Please select a printer from the popup.")) return;
    CommandWin::ShowModal(ov::frame().mainWindow());
}

bool MaintenancePage::sendFile_MouseDown() {
    // The press is taken, so the release of the same click reaches sendFile_MouseUp.
    return true;
}

void MaintenancePage::sendFile_MouseUp() {
    const QString path =
        ov::ui().chooseFile(QStringLiteral("Select a file to upload to the printer"),
                            ov::documentsFolder(),
                            QStringLiteral("text/plain (*.txt *.zpl *.epl *.dpl *.tspl)"));
    sendFile->setText(path);
    sendBtn1->setEnabled(!path.isEmpty());
}

void MaintenancePage::sendBtn1_Action() {
    if (!readChosenQueue("Please select a printer from the popup.")) return;
    const QString path = sendFile->text().trimmed();
    if (path.isEmpty()) return;
    ov::ui().pump(10);
    // A file moved away since it was chosen is not sent, and nothing is said.
    if (!QFileInfo(path).isFile()) return;
    const QString why = ov::sendFileRaw(ov::win().gport, path);
    ov::ui().pump(100);
    if (!why.isEmpty()) ov::ui().message(QStringLiteral("The file could not be sent: ") + why);
}
