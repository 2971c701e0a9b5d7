// The maintenance page's actions: choosing a queue, the test print, the three
// adjustments, calibrate and reset, the queue status, the internal name, export
// and import of settings, deleting a queue and uninstalling the driver.
#include "maintenance/MaintenancePage.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "catalogue/Catalogue.h"
#include "catalogue/LabelSize.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "core/FileChoosers.h"
#include "core/Frame.h"
#include "core/Helpers.h"
#include "core/InstallPaths.h"
#include "core/SafeFiles.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "dialogs/LabelSizeEditor.h"
#include "discovery/InstalledPrinters.h"
#include "maintenance/ExportFile.h"
#include "maintenance/PrinterCommands.h"
#include "maintenance/QueueRoads.h"
#include "maintenance/QueueStatus.h"
#include "maintenance/QueueViewer.h"
#include "maintenance/Uninstall.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "ppd/QueueOptionsReader.h"
#include "ppd/QueueSamples.h"
#include "queues/TestLabel.h"
#include "settings/AdvancedSettings.h"
#include "settings/NetSettings.h"
#include "settings/PrinterRawSend.h"
#include "wizard/SetupWizard.h"

using UtilityMod::printerVars;

namespace {

// Used by the actions that read the queue through readChosenQueue.
const char* kSelectFromPopup = "Please select a printer from the popup.";
// Used by the actions that only check that the popup's text is not empty.
const char* kSelectPrinter = "You need to select a printer";

// Null entries are skipped.
void setEnabled(const QList<QWidget*>& controls, bool on) {
    for (QWidget* w : controls)
        if (w) w->setEnabled(on);
}

}  // namespace

// ---------------------------------------------------------------- queue selection

QString MaintenancePage::portText() const {
    // currentIndex is -1 when no row is chosen, which gives the empty text.
    const int i = port->currentIndex();
    return i >= 0 ? port->itemText(i) : QString();
}

// A row's item data holds the queue's internal name; a row with no data falls back to its shown
// text. For example, a row "Office" with data "Office_2" gives "Office_2", and a row "Office" with
// no data gives "Office".
QString MaintenancePage::chosenQueueFile() const {
    const int i = port->currentIndex();
    const QString tag = i >= 0 ? port->itemData(i).toString() : QString();
    return tag.isEmpty() ? portText() : tag;
}

bool MaintenancePage::portNamesQueue() const {
    const QString text = portText();
    // The placeholder row is compared with letter case ignored, so it never counts as a queue.
    return port->currentIndex() >= 0 && !text.isEmpty() &&
           text.compare(placeholderRow(), Qt::CaseInsensitive) != 0;
}

// Every path through this method emits portChanged, after the buttons have been set for the new
// row.
void MaintenancePage::port_Change() {
    const QList<QWidget*> queueBound = {maintTestBtn,    maintAdjDefBtn, maintAdjExtracBtn,
                                        maintAdjPageBtn, maintDelBtn,    maintExportBtn,
                                        maintIntNameBtn, maintQueueBtn,  pauseSaveBtn,
                                        sendBtn,         delChunkSaveBtn};
    if (!portNamesQueue()) {
        setEnabled(queueBound, false);
        // The buttons that act on the printer itself go with the queue.
        setEnabled({maintResetPrinterBtn, maintCalibrateBtn, maintNetBtn, butMedType}, false);
        emit portChanged();
        return;
    }
    const QString text = portText();
    // gport and gname are what the internal name, status, raw send and delete actions use later,
    // so they are set before any early return below.
    ov::win().gport = port->itemData(port->currentIndex()).toString();
    ov::win().gname = text;
    // Such a queue has no PPD to read its settings from, so only deletion, the internal name and
    // the queue status stay available.
    if (UtilityMod::listedWithoutPpd(ov::win().gport)) {
        // A queue CUPS has without its PPD: no settings to read or change. It
        // can be deleted (or installed again from the Install tab).
        setEnabled(queueBound, false);
        setEnabled({maintResetPrinterBtn, maintCalibrateBtn, maintNetBtn, butMedType}, false);
        setEnabled({maintDelBtn, maintIntNameBtn, maintQueueBtn}, true);
        emit portChanged();
        return;
    }
    setEnabled(queueBound, true);
    butMedType->setEnabled(false);
    emit portChanged();
    // The expert fields are filled only while tab 1 is shown and the row has a name. On other tabs
    // the buttons are enabled but the fields keep their earlier text.
    if (ov::frame().selectedTab() != 1 || text.trimmed().isEmpty()) return;
    // A nonzero result means the settings could not be read; the fields then keep what they held
    // before.
    if (UtilityMod::getprinteroptions(chosenQueueFile(), QString(), false) != 0) return;
    delayTxt->setText(printerVars.textOr(QStringLiteral("slowdown")));
    chunkTxt->setText(printerVars.textOr(QStringLiteral("bufsize")));
    // A missing slowPage shows as "0", while a missing slowdown or bufsize shows as empty.
    pauseTxt->setText(printerVars.textOr(QStringLiteral("slowPage"), QStringLiteral("0")));
    // Without a language key, the method returns before the reset, calibrate and network buttons
    // are set for this queue.
    if (!printerVars.HasKey(QStringLiteral("language"))) return;
    const QString language = printerVars.textOr(QStringLiteral("language"));
    const ov::LanguageButtons b = ov::languageButtons(language);
    maintResetPrinterBtn->setEnabled(b.reset);
    maintCalibrateBtn->setEnabled(b.calibrate);
    // The network settings are ZPL commands.
    maintNetBtn->setEnabled(language.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0);
}

void MaintenancePage::refillPort() {
    portloader->setVisible(true);
    ProgressWheelExtension::StartAnimation(portloader);
    // The current row's internal name is kept before fillprintmenu rebuilds the list.
    const QString chosen = port->currentData().toString();
    ov::frame().fillprintmenu(port);
    // The queue the person chose stays chosen while it is listed (a deletion
    // answered "No", or a refresh); otherwise the first row becomes the current
    // queue. Its settings are read again either way.
    if (port->count() > 0) {
        // findData gives -1 when the queue is no longer listed, so row 0 is used instead.
        const int kept = chosen.isEmpty() ? -1 : port->findData(chosen);
        const int row = kept >= 0 ? kept : 0;
        // Qt emits no index change when the row is already current, so port_Change is called
        // directly to read the settings again.
        if (port->currentIndex() == row)
            port_Change();
        else
            port->setCurrentIndex(row);
    }
    portloader->setVisible(false);
    ProgressWheelExtension::StopAnimation(portloader);
}

void MaintenancePage::refrBtn_Action() {
    refrBtn->setVisible(false);
    portloader->setVisible(true);
    ProgressWheelExtension::StartAnimation(portloader);
    // The installed printers are scanned again before the popup is refilled from them.
    UtilityMod::GetInstalledPrinters();
    refillPort();
    // refillPort has already stopped and hidden the spinner; only the refresh button's visibility
    // is restored here.
    refrBtn->setVisible(true);
}

void MaintenancePage::maintIntNameBtn_Action() {
    if (portText().isEmpty()) {
        ov::ui().message(QString::fromLatin1(kSelectPrinter));
        return;
    }
    ov::ui().message(QStringLiteral("The internal name for ") + ov::win().gname +
                     QStringLiteral(" is ") + ov::win().gport);
}

// ---------------------------------------------------------------- reading the queue

bool MaintenancePage::readChosenQueue(const char* blankMessage) {
    // With a null blankMessage a blank row fails silently. A failed settings read also returns
    // false, with no message here.
    const QString text = portText();
    if (text.trimmed().isEmpty()) {
        if (blankMessage) ov::ui().message(QString::fromLatin1(blankMessage));
        return false;
    }
    if (UtilityMod::getprinteroptions(chosenQueueFile(), QString(), false) != 0) return false;
    // The queue's own sample page, never the one another queue was edited on.
    UtilityMod::extractionImage = UtilityMod::queueSample(chosenQueueFile());
    return true;
}

// ---------------------------------------------------------------- test print

void MaintenancePage::maintTestBtn_Action() {
    if (!readChosenQueue(kSelectFromPopup)) return;
    UtilityMod::PrintTestLabel(ov::testPrintQueue(printerVars), true);
    ov::ui().pump(1000);
    ov::showBusySheet(false);
    ov::frame().SmoothResize(ov::frame().windowWidth(), 563);
}

// ---------------------------------------------------------------- adjustments

void MaintenancePage::maintAdjDefBtn_Action() {
    if (!readChosenQueue(kSelectFromPopup)) return;
    ov::win().retval = 0;
    // The state is taken before the dialog so that rewriteQueueIfChanged can compare against it.
    // If the dialog is not saved, the queue is left untouched.
    const QString before = ov::queueSettingsState();
    if (advancedSettings::showModal() != advancedSettings::Result::Saved) return;
    ov::rewriteQueueIfChanged(before);
    ov::frame().SmoothResize(ov::frame().windowWidth(), 568);
}

void MaintenancePage::maintAdjPageBtn_Action() {
    if (!readChosenQueue(kSelectFromPopup)) return;
    // A missing forceExtrac counts as false.
    if (printerVars.Value(QStringLiteral("forceExtrac")).value_or(false).toBool()) {
        ov::ui().message(QStringLiteral("You cannot edit page sizes for extracted labels"));
        return;
    }
    ov::win().retval = 0;
    // The wizard's size list model is passed when the wizard and its list exist; otherwise null is
    // passed.
    QAbstractItemModel* wizardSizes =
        wizard && wizard->sizesLst ? wizard->sizesLst->model() : nullptr;
    const QString before = ov::queueSettingsState();
    if (!editSizesWin::editSizes(wizardSizes, ov::frame().mainWindow())) return;
    ov::rewriteQueueIfChanged(before);
}

void MaintenancePage::maintAdjExtracBtn_Action() {
    // A blank row gives no message here.
    if (!readChosenQueue(nullptr)) return;
    if (wizard && wizard->courierPop && wizard->courierPop->count() > 0)
        wizard->courierPop->setCurrentIndex(0);
    const QString before = ov::queueSettingsState();
    // When there is no editor, or the editor returns false, nothing is kept or rewritten.
    if (!extractionEditor || !extractionEditor()) return;
    UtilityMod::keepQueueSample(chosenQueueFile(), UtilityMod::extractionImage);
    // extrac is set to true after editing, so the comparison with the earlier state sees the queue
    // as extracted.
    printerVars.setValue(QStringLiteral("extrac"), true);
    ov::rewriteQueueIfChanged(before);
}

// ---------------------------------------------------------------- calibrate and reset

void MaintenancePage::sendPrinterCommand(bool calibrate) {
    if (!readChosenQueue(kSelectFromPopup)) return;
    ov::showBusySheet(true);
    const QString language = printerVars.textOr(QStringLiteral("Language"));
    const auto model = printerVars.Value(QStringLiteral("cupsModel"));
    // Only a cupsModel of exactly 78 selects the other calibrate command; a missing cupsModel
    // counts as not 78.
    const QByteArray bytes =
        calibrate ? ov::calibrateCommandBytes(language, model && model->toInteger() == 78)
                  : ov::resetCommandBytes(language);
    // An empty text means the bytes were sent.
    const QString why = ov::sendRawToQueue(ov::win().gport, bytes);
    ov::ui().pump(1000);
    ov::showBusySheet(false);
    if (!why.isEmpty())
        ov::ui().message(QStringLiteral("The command could not be sent to the printer: ") + why);
}

void MaintenancePage::maintCalibrateBtn_Action() {
    sendPrinterCommand(true);
}

void MaintenancePage::maintResetPrinterBtn_Action() {
    sendPrinterCommand(false);
}

void MaintenancePage::maintNetBtn_Action() {
    NetSettings::showOverlay();
}

// ---------------------------------------------------------------- queue status

void MaintenancePage::maintQueueBtn_Action() {
    if (portText().isEmpty()) {
        ov::ui().message(QString::fromLatin1(kSelectPrinter));
        return;
    }
    portloader->setVisible(true);
    ProgressWheelExtension::StartAnimation(portloader);
    const ov::QueueStatus status = ov::readQueueStatus(ov::win().gport);
    ProgressWheelExtension::StopAnimation(portloader);
    portloader->setVisible(false);
    // The spinner is stopped before any message, so it never runs behind one.
    if (!status.read) {
        ov::ui().message(QStringLiteral("The print queue of %1 could not be read: %2")
                             .arg(ov::win().gname, status.error));
        return;
    }
    returneddata::showStatus(ov::win().gport, ov::win().gname, status);
}

// ---------------------------------------------------------------- export and import

void MaintenancePage::maintExportBtn_Action() {
    const QString text = portText();
    if (text.isEmpty()) {
        ov::ui().message(QString::fromLatin1(kSelectPrinter));
        return;
    }
    const QString folder = ov::paths().ppdDir();
    // A missing PPD folder ends the export with no message.
    if (!QFileInfo(folder).isDir()) return;
    // The queue's own PPD file must exist in that folder; otherwise the queue is reported as not
    // compatible.
    if (!QFileInfo::exists(folder + QLatin1Char('/') +
                           UtilityMod::ppdFileName(chosenQueueFile()))) {
        ov::ui().message(QString::fromLatin1(UtilityMod::kNotCompatibleText));
        return;
    }
    // The settings are read fresh, so the export holds the chosen queue's values and not those of
    // a queue edited earlier.
    if (UtilityMod::getprinteroptions(chosenQueueFile(), QString(), false) != 0) {
        ov::ui().message(QStringLiteral("Error retrieving settings"));
        return;
    }
    QString why;
    const QString body =
        ov::settingsExportText(printerVars, UtilityMod::sizes, UtilityMod::defaultSizeIndex, &why);
    if (body.isEmpty()) {
        ov::ui().message(why);
        return;
    }
    QString path =
        ov::ui().chooseFile(QStringLiteral("Choose a location to save the printer settings"),
                            ov::documentsFolder() + QLatin1Char('/') +
                                ov::exportFileName(printerVars.textOr(QStringLiteral("Name"))),
                            ov::settingsFileFilter(), true);
    if (path.isEmpty()) return;
    // A path without a "pprf" extension gets ".PPrf" added, so "Labels.txt" becomes
    // "Labels.txt.PPrf".
    if (!ov::isSettingsFile(path)) path += QStringLiteral(".PPrf");
    // A failed write leaves a file that was there as it was.
    QString failure;
    if (!ov::saveFile(path, body.toUtf8(), -1, &failure)) {
        ov::ui().message(QStringLiteral("The settings could not be saved to %1: %2")
                             .arg(path, failure));
        return;
    }
    // The file is revealed only after a successful save.
    HelperMod::RevealInFinder(path);
    ov::ui().message(QStringLiteral("Export Successful"));
}

void MaintenancePage::maintImportBtn_Action() {
    // The catalogue is loaded first, so importModelProblem can match the file's Model against
    // printerModels.
    UtilityMod::LoadModels(nullptr, wizard ? wizard->printerModelPop : nullptr);
    // The suggested "Printer.PPrf" is offered only where there is one: an open
    // chooser given a name that does not exist would show it as chosen.
    const QString suggested = ov::documentsFolder() + QStringLiteral("/Printer.PPrf");
    const QString path = ov::ui().chooseFile(QStringLiteral("Select your printer settings file"),
                                             ov::chooserStart(suggested, false),
                                             ov::settingsFileFilter());
    // A cancelled chooser, a folder or another extension ends the import with no message.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !ov::isSettingsFile(path)) return;
    QFile file(path);
    // A settings file is a few kilobytes; anything far larger is none.
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly)) {
        ov::ui().message(QStringLiteral("The settings file %1 cannot be read.").arg(path));
        return;
    }
    // A file that cannot be installed is said so now, not at the selection
    // window's last step; an empty one too.
    const ov::SettingsImport in = ov::parseSettingsExport(QString::fromUtf8(file.readAll()));
    // A file that failed to parse shows its own error; a parsed one is then checked for a known
    // model.
    QString problem = in.ok ? ov::importModelProblem(in) : in.error;
    if (!problem.isEmpty()) {
        ov::ui().message(problem);
        return;
    }
    // The notice about left-out keys is informative only; the import still goes ahead.
    if (!in.refused.isEmpty()) ov::ui().message(ov::refusedSettingsNotice(in.refused));
    ov::applySettingsImport(in);
    // settingsImported is emitted only after the import is in effect.
    emit settingsImported();
}

// ---------------------------------------------------------------- delete and uninstall

void MaintenancePage::maintDelBtn_Action() {
    // refillPort keeps the current row while the queue is still listed, for example when the
    // deletion was answered "No".
    ov::deleteQueueAndRescan(ov::win().gport);
    refillPort();
}

void MaintenancePage::uninstBtn_Action() {
    const int answer = ov::ui().caution(
        QStringLiteral("Uninstall"),
        QStringLiteral("Are you sure you wish to uninstall the Ostrevane Thermal Printer Driver?"),
        {QStringLiteral("Uninstall"), QStringLiteral("Cancel")});
    // 0 is the first button, "Uninstall"; any other answer stops the uninstall.
    if (answer != 0) return;
    ov::Frame& f = ov::frame();
    f.setWindowHeight(290);
    f.setProgressText(ov::uninstallingText());
    f.showProgressScreen(true);
    f.setProgressWheel(true);
    // The driver's files are removed while the progress screen and wheel are shown. The result is
    // not checked, and the done screen follows either way.
    ov::removeDriverFiles();
    f.setProgressText(ov::completingText());
    f.setProgressWheel(false);
    f.setProgressText(ov::uninstallCompleteText());
    f.showUninstallDone();
}
