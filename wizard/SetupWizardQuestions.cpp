// The wizard's question pages of the first half: the web-shop and ribbon
// questions, the queue name (with the question before an installed queue of the
// same name is replaced) and location, and the completion page.
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>

#include <optional>

#include "catalogue/LabelSize.h"
#include "controls/LocalisedControls.h"
#include "controls/Pictures.h"
#include "core/AppState.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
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

namespace {

// The installed queue whose CUPS name a typed name gives (letter case ignored).
std::optional<UtilityMod::InstalledPrinter> installedPrinterFor(const QString& typedName) {
    // The same CUPS name, whatever blanks, hyphens or letter case the two display
    // names use.
    const QString queue = UtilityMod::cupsQueueName(typedName);
    if (queue.isEmpty()) return std::nullopt;
    UtilityMod::ListInstalledPrintersWhenDue();
    const auto& all = UtilityMod::InstalledPrinters;
    for (int i = 0; i < all.Count(); ++i)
        if (all.ValueAt(i).InternalName.compare(queue, Qt::CaseInsensitive) == 0)
            return all.ValueAt(i);
    return std::nullopt;
}

}  // namespace

bool SetupWizard::confirmReplacing(const QString& typedName) {
    const auto installed = installedPrinterFor(typedName);
    if (!installed) return true;
    // The install's own lpadmin of the same queue name replaces the old queue,
    // its jobs and saved options kept: nothing is removed here, so a set-up left
    // before its install, or an install that fails, leaves the old queue as it
    // is. The question names it: the name field may still hold the name of the
    // printer installed last.
    const QString shown = installed->ExternalName.trimmed().isEmpty()
                              ? installed->InternalName
                              : installed->ExternalName.trimmed();
    const int answer = ov::ui().caution(
        QStringLiteral("A printer named \"%1\" is already installed").arg(shown),
        QStringLiteral("Would you like to continue and overwrite the old printer?") +
            UtilityMod::eol +
            QStringLiteral("The old printer will be replaced when the new one is installed."),
        {QStringLiteral("Overwrite"), QStringLiteral("Cancel")});
    return answer == 0;
}

bool SetupWizard::checkQueueName(QLineEdit* field) {
    return checkQueueNameText(field) && confirmReplacing(field->text());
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
    // The next printer starts with the form's name and no location, not those of
    // the printer just installed.
    EditField3->setText(QStringLiteral("My Printer"));
    EditField4->clear();
    PagePanel3->setCurrentIndex(0);
}

void SetupWizard::backBtn81111_Action() {
    ov::ui().quit(0);
}
