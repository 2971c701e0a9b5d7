// The wizard's question pages of the first half: the web-shop and ribbon
// questions, the queue name (with the removal of an installed queue of the same
// name) and location, and the completion page.
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>

#include "catalogue/LabelSize.h"
#include "controls/LocalisedControls.h"
#include "controls/Pictures.h"
#include "core/AppState.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "queues/DeletePrinter.h"
#include "wizard/SetupWizard.h"

namespace {

using UtilityMod::printerVars;

}  // namespace

// ---------------------------------------------------------------- web-shop question (page 2)

void SetupWizard::printFromSalesForceNoBtn_Action() {
    printerVars.setValue(QStringLiteral("SalesForce"), false);
    PagePanel3->setCurrentIndex(3);
}

void SetupWizard::printFromSalesForceYesBtn_Action() {
    printerVars.setValue(QStringLiteral("SalesForce"), true);
    PagePanel3->setCurrentIndex(3);
}

void SetupWizard::printFromSalesForceBackBtn_Action() {
    PagePanel3->setCurrentIndex(0);
}

// ---------------------------------------------------------------- ribbon question (page 6)

void SetupWizard::backBtn6_Action() {
    PagePanel3->setCurrentIndex(5);
}

void SetupWizard::ribbonNoBtn_Action() {
    printerVars.setValue(QStringLiteral("Ribbon"), false);
    PagePanel3->setCurrentIndex(19);
}

void SetupWizard::ribbonYesBtn_Action() {
    printerVars.setValue(QStringLiteral("Ribbon"), true);
    PagePanel3->setCurrentIndex(19);
}

// ---------------------------------------------------------------- queue name (page 7)

bool SetupWizard::checkQueueNameText(QLineEdit* field) {
    if (field->text().trimmed().isEmpty()) {
        ov::ui().message(QStringLiteral("You must enter a name for the printer"));
        return false;
    }
    const QString cleaned = queueNameFilter(field->text());
    if (cleaned != field->text()) {
        ov::ui().caution(QStringLiteral("Invalid characters"),
                         QStringLiteral("You may only use characters A-Z, 0-9, @, - and spaces in "
                                        "the printer name"),
                         {QStringLiteral("OK")});
        field->setText(cleaned);
        return false;
    }
    // Blanks and "-" do not reach the CUPS name: a name of nothing else names no queue.
    if (UtilityMod::cupsQueueName(field->text()).isEmpty()) {
        ov::ui().message(QStringLiteral("You must enter a name for the printer"));
        return false;
    }
    return true;
}

QString SetupWizard::installedQueueFor(const QString& typedName) {
    // The same CUPS name, whatever blanks, hyphens or letter case the two display
    // names use.
    const QString queue = UtilityMod::cupsQueueName(typedName);
    if (queue.isEmpty()) return QString();
    UtilityMod::ListInstalledPrintersWhenDue();
    const auto& all = UtilityMod::InstalledPrinters;
    for (int i = 0; i < all.Count(); ++i)
        if (all.ValueAt(i).InternalName.compare(queue, Qt::CaseInsensitive) == 0)
            return all.ValueAt(i).InternalName;
    return QString();
}

bool SetupWizard::checkQueueName(QLineEdit* field) {
    if (!checkQueueNameText(field)) return false;
    // An installed queue that the new one would replace.
    const QString installed = installedQueueFor(field->text());
    if (installed.isEmpty()) return true;

    const int answer = ov::ui().caution(
        QStringLiteral("A printer with this name is already installed"),
        QStringLiteral("Would you like to continue and overwrite the old printer?") +
            UtilityMod::eol + QStringLiteral("This will remove the old printer immediately."),
        {QStringLiteral("Overwrite"), QStringLiteral("Cancel")});
    if (answer != 0) return false;
    ov::QueueRemovalReport report;
    const ov::QueueRemoval removal = ov::removeQueue(installed, &report);
    if (removal != ov::QueueRemoval::Removed) {
        if (!App::quiter)
            ov::ui().message(removal == ov::QueueRemoval::NoAnswer
                                 ? ov::removalNoAnswerMessage(report)
                                 : QStringLiteral("Error: Could not uninstall old printer"));
        return false;
    }
    ov::removeQueuePpd(installed);
    UtilityMod::GetInstalledPrinters();
    return true;
}

void SetupWizard::nextBtn7_Action() {
    if (!checkQueueName(EditField3)) return;
    printerVars.setValue(QStringLiteral("Name"), EditField3->text());
    PagePanel3->setCurrentIndex(8);
}

void SetupWizard::backBtn7_Action() {
    PagePanel3->setCurrentIndex(19);
}

// ---------------------------------------------------------------- location (page 8)

void SetupWizard::backBtn8_Action() {
    PagePanel3->setCurrentIndex(7);
}

void SetupWizard::nextBtn8_Action() {
    printerVars.setValue(QStringLiteral("Location"), EditField4->text());
    // No sizes offered: the size page opens on the custom-size entry.
    if (UtilityMod::defaultSizes.isEmpty()) custsizebut->click();
    PagePanel3->setCurrentIndex(9);
}

// ---------------------------------------------------------------- completion (page 16)

void SetupWizard::completeIcon_Paint(QPainter& g) {
    const QPixmap* tick = Pictures::authTick();
    if (!tick || !g.device()) return;
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawPixmap(QRect(0, 0, g.device()->width(), g.device()->height()), *tick, tick->rect());
}

void SetupWizard::instAnotherBtn_Action() {
    UtilityMod::SetPrintSetDefaults();
    PagePanel3->setCurrentIndex(0);
}

void SetupWizard::backBtn81111_Action() {
    ov::ui().quit(0);
}
