// The welcome page: the start button, which seeds the settings of a new queue
// and resets the label-size lists before the first question, and the help mark.
#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>

#include "catalogue/Catalogue.h"
#include "catalogue/LabelSize.h"
#include "controls/FormControls.h"
#include "controls/LocalisedControls.h"
#include "core/AppState.h"
#include "core/UiHost.h"
#include "dialogs/MoreInfoWindow.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

namespace {

using UtilityMod::printerVars;

// The settings of a new queue, written over what the dictionary holds, in this
// order; keys it does not name keep their values. "cropWidth" and "cropHeight"
// take the values just written under "extracWidth" and "extracHeight".
const QList<UtilityMod::SettingDefault>& newQueueSettings() {
    static const QList<UtilityMod::SettingDefault> rows = {
        {"Connection", ""},
        {"DefaultQueue", true},
        {"Address", ""},
        {"QueueName", ""},
        {"Backend", ""},
        {"Name", ""},
        {"Location", ""},
        {"Make", ""},
        {"Model", ""},
        {"Language", "E"},
        {"DPI", "203"},
        {"Type", "TT"},
        {"Ribbon", false},
        {"defHeat", "7"},
        {"minHeat", "0"},
        {"maxHeat", "15"},
        {"defSpeed", "5"},
        {"minSpeed", "1"},
        {"maxSpeed", "5"},
        {"cutter", "0"},
        {"rewinder", "0"},
        {"peeler", "0"},
        {"extrac", false},
        {"orient", "-1"},
        {"defGap", "0"},
        {"minGap", "0"},
        {"maxGap", "10"},
        {"defBarOff", ""},
        {"minBarOff", "0"},
        {"maxBarOff", "0"},
        {"extracRot", "0"},
        {"extracTop", "0"},
        {"extracLeft", "0"},
        {"extracScale", "0"},
        {"extracWidth", "0"},
        {"extracHeight", "0"},
        {"extracPageWidth", "595"},
        {"extracPageHeight", "842"},
        {"cropLeft", "0"},
        {"cropTop", "0"},
        {"cropWidth", ""},
        {"cropHeight", ""},
        {"repeatAcross", "1"},
        {"repeatDown", "1"},
        {"repeatHOff", "0"},
        {"repeatVOff", "0"},
        {"defReverse", "1"},
        {"defBlackMark", "0"},
        {"minBlackMark", "0"},
        {"maxBlackMark", "0"},
        {"defPeelRew", "0"},
        {"defCutter", "0"},
        {"defEdge", "0"},
        {"forceExtrac", false},
        {"rfid", ""},
        {"UPS", false},
        {"SalesForce", false},
        {"isShared", false},
        {"printOff", "0,0"},
        {"dithermode", "0"},
        {"darkThreshold", "130"},
        {"ppPrinterSpec", ""},
        {"amazSpecial", false},
        {"usePrinterSettings", false},
        {"slowdown", ""},
        {"bufsize", ""},
        {"startStop", ""},
    };
    return rows;
}

void writeNewQueueSettings() {
    for (const UtilityMod::SettingDefault& row : newQueueSettings()) {
        const QString key = QString::fromLatin1(row.key);
        if (key == QLatin1String("cropWidth"))
            printerVars.setValue(key, printerVars.textOr(QStringLiteral("extracWidth")));
        else if (key == QLatin1String("cropHeight"))
            printerVars.setValue(key, printerVars.textOr(QStringLiteral("extracHeight")));
        else
            printerVars.setValue(key, row.value);
    }
}

}  // namespace

void SetupWizard::startNextBtn_Action() {
    resetSizeLists();
    writeNewQueueSettings();
    UtilityMod::extractionImage.clear();

    // The keys held now choose the road; Alt (the Option key) before Meta (Command).
    const Qt::KeyboardModifiers held = ov::ui().modifiers();
    if (held.testFlag(Qt::AltModifier)) {
        // A queue on the local socket port, straight to the model list.
        printerVars.setValue(QStringLiteral("Backend"), QStringLiteral("port"));
        printerVars.setValue(QStringLiteral("Address"),
                             QStringLiteral("socket://localhost:6631/queue"));
        const UtilityMod::CatalogueResult models =
            UtilityMod::LoadModels(UtilityMod::AvailablePrinterRef(), printerModelPop);
        if (models.ok()) {
            PagePanel3->setCurrentIndex(5);
        } else if (models.status == UtilityMod::CatalogueResult::Status::ReadFailed) {
            // An unreadable file has said so already.
            ov::ui().message(QStringLiteral("The printer model list could not be read"));
        }
    } else if (held.testFlag(Qt::MetaModifier)) {
        PagePanel3->setCurrentIndex(2);
    } else {
        PagePanel3->setCurrentIndex(3);
    }

    if (App::driverType.compare(QLatin1String("Rudev"), Qt::CaseInsensitive) == 0) {
        printerVars.setValue(QStringLiteral("Connection"), QStringLiteral("TCP-IP LPR/LPD"));
        EditField6->setVisible(false);
        StaticText20->setVisible(false);
        CheckBox1->setVisible(false);
    }
}

void SetupWizard::Oval1_MouseUp() {
    moreinfo::shared()->showModal();
}

bool SetupWizard::Oval1_MouseDown() {
    // The press is taken, so the release reaches Oval1_MouseUp.
    return true;
}
