// The queue-name check and store that the second queue-name page (13) runs on
// its field: a name, only the allowed characters, and the removal of an
// installed queue that the new one would replace.
#include <QLineEdit>
#include <QRegularExpression>

#include "core/AppState.h"
#include "core/PrivilegedRunner.h"
#include "core/UiHost.h"
#include "discovery/InstalledPrinters.h"
#include "ppd/PrinterVars.h"
#include "ppd/QueueName.h"
#include "queues/DeletePrinter.h"
#include "wizard/SetupWizard.h"

bool SetupWizard::queueNameCheck(QLineEdit* field) {
    if (field->text().trimmed().isEmpty()) {
        ov::ui().message(QStringLiteral("You must enter a name for the printer"));
        return false;
    }
    static const QRegularExpression forbidden(QStringLiteral("[^a-zA-Z0-9 @ -]"));
    if (field->text().contains(forbidden)) {
        ov::ui().caution(
            QStringLiteral("Invalid characters"),
            QStringLiteral("You may only use characters A-Z, 0-9, @, - and spaces in the printer "
                           "name"));
        field->setText(field->text().remove(forbidden));
        return false;
    }
    // The queue this name would make, against the queues of the driver: a name
    // that differs only in blanks, "-" or letter case makes the same queue.
    const QString queue = UtilityMod::cupsQueueName(field->text());
    const auto& installed = UtilityMod::InstalledPrinters;
    for (int i = 0; i < installed.Count(); ++i) {
        const QString old = installed.ValueAt(i).InternalName.trimmed();
        if (old.isEmpty() || old.compare(queue, Qt::CaseInsensitive) != 0) continue;
        const int answer = ov::ui().caution(
            QStringLiteral("A printer with this name is already installed"),
            QStringLiteral("Would you like to continue and overwrite the old printer?\rThis will "
                           "remove the old printer immediately."),
            {QStringLiteral("Overwrite"), QStringLiteral("Cancel")});
        if (answer != 0) return false;
        if (!UtilityMod::isValidCupsQueueName(old) || old.startsWith(QLatin1Char('-'))) break;
        ov::RunOptions opt;
        opt.extraEnv << QStringLiteral("LC_ALL=C");
        const QList<QStringList> steps = ov::deletionArgvs(old);
        for (int s = 0; s < steps.size(); ++s) {
            const ov::CommandResult r = ov::privilegedRunner().run(steps.at(s), opt);
            ov::ui().pump(1);
            if (App::quiter) return false;
            if (s == steps.size() - 1 && !r.ok()) {
                ov::ui().message(QStringLiteral("Error: Could not uninstall old printer"));
                return false;
            }
            if (!r.started) break;
        }
        break;
    }
    UtilityMod::printerVars.setValue(QStringLiteral("Name"), field->text());
    return true;
}
