// The install page (14), which writes the PPD and creates the queue (with the
// language retry of two-language models), and the installing page (15), which
// the installer and the test print drive through InstallStatus and where the
// person says whether the test label printed.
#include <QEventLoop>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

#include "catalogue/PrinterModel.h"
#include "controls/LocalisedControls.h"
#include "controls/ProgressWheel.h"
#include "controls/Translator.h"
#include "core/AppState.h"
#include "core/Frame.h"
#include "core/UiHost.h"
#include "core/WindowState.h"
#include "ppd/PpdWriter.h"
#include "ppd/PrinterVars.h"
#include "queues/Installer.h"
#include "queues/PpdInstall.h"
#include "wizard/InstallRules.h"
#include "wizard/SetupWizard.h"

using UtilityMod::printerVars;

namespace {

const QString CR = QStringLiteral("\r");

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString installingText() {
    return QStringLiteral("Installing Printer") + CR + CR + QStringLiteral("Please Wait");
}

QString printingText() {
    return QStringLiteral("Printing A Test Label") + CR + CR + QStringLiteral("Please Wait");
}

QString waitingText() {
    return printingText() + CR + CR + QStringLiteral("Then click to Yes when it prints.");
}

QString questionText() {
    return QStringLiteral("Did the test label print?");
}

}  // namespace

namespace ov::wizard {

QString twoVersionNote() {
    return QStringLiteral(
        "This printer can come in two versions with different languages. One will cause the "
        "printer to print blank labels. So we do a test to check which language the printer is "
        "using.");
}

bool isTwoLanguageModel(const UtilityMod::PrinterModel* model) {
    return model && (!model->TryLanguages.isEmpty() || same(model->Notes, twoVersionNote()));
}

int wizardInstallKind(const QString& connection) {
    if (same(connection, QStringLiteral("Rudev ZSB Series"))) return 1;
    return UtilityMod::installKindFor(connection);
}

QString retryLanguage(const QStringList& tryLanguages, const QString& current) {
    const QString first = tryLanguages.value(0);
    if (same(first, QStringLiteral("epl"))) return QStringLiteral("Z");
    if (same(first, QStringLiteral("zpl"))) return QStringLiteral("E");
    return current;
}

}  // namespace ov::wizard

// ---------------------------------------------------------------- install page

bool SetupWizard::writeAndInstall(int installKind) {
    m_testLabelNotSent = false;
    return ov::writePpdAndInstall(installKind, true);
}

void SetupWizard::installFailed() {
    // The person has been told why; the install page lets them try again.
    ProgressWheelExtension::StopAnimation(printInstallSpin);
    didPrintBtn->setVisible(false);
    didNotPrintBtn->setVisible(false);
    ov::win().tries = 0;
    if (!App::quiter) PagePanel3->setCurrentIndex(14);
}

void SetupWizard::addPrinterBtn_Action() {
    // One install at a time: the waits inside an install let clicks through.
    if (m_installing) return;
    m_installing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_installing};

    UtilityMod::PrinterModelRef chosen =
        printerModelPop->currentData().value<UtilityMod::PrinterModelRef>();
    if (!chosen) chosen = UtilityMod::model;
    PagePanel3->setCurrentIndex(15);
    // Not the last install's or test print's words: this install's, also behind
    // the notices it shows.
    showInstallText(installingText());
    didPrintBtn->setVisible(false);
    didNotPrintBtn->setVisible(false);
    printInstallSpin->setVisible(true);
    ProgressWheelExtension::StartAnimation(printInstallSpin);
    if (chosen && !chosen->Notes.isEmpty()) ov::ui().message(chosen->Notes);
    const int kind =
        ov::wizard::wizardInstallKind(printerVars.textOr(QStringLiteral("Connection")));
    if (!writeAndInstall(kind)) {
        installFailed();
        return;
    }
    // A test label that never reached the printer says nothing of its language.
    if (!ov::wizard::isTwoLanguageModel(chosen.get()) || m_testLabelNotSent) return;

    // Only "no" means blank labels: any other answer, a window closed without
    // one too, keeps the language.
    if (ov::ui().ask(QStringLiteral("Did the label printed have text on it?")) != ov::Answer::No) {
        InstallStatus(1);
        return;
    }
    // The language retry: the queue again, in the model's other language.
    ov::win().tries = 1;
    printInstallSpin->setVisible(true);
    ProgressWheelExtension::StartAnimation(printInstallSpin);
    printerVars.setValue(QStringLiteral("Language"),
                         ov::wizard::retryLanguage(chosen->TryLanguages,
                                                   printerVars.textOr(QStringLiteral("Language"))));
    if (!writeAndInstall(kind)) installFailed();
}

void SetupWizard::AddPrinterBackBtn_Action() {
    PagePanel3->setCurrentIndex(18);
}

// ---------------------------------------------------------------- installing page

bool SetupWizard::waitForPrint() {
    QEventLoop loop;
    bool abandoned = false;
    m_printWait = &loop;
    m_printWaitAbandoned = &abandoned;
    QTimer::singleShot(printWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (m_printWait == &loop) {
        m_printWait = nullptr;
        m_printWaitAbandoned = nullptr;
    }
    return !abandoned;
}

void SetupWizard::abandonPrintWait() {
    if (!m_printWait) return;
    *m_printWaitAbandoned = true;
    m_printWait->quit();
    m_printWait = nullptr;
    m_printWaitAbandoned = nullptr;
}

void SetupWizard::showInstallText(const QString& text) {
    // The form's 24-pixel text, smaller when its lines would not fit the label,
    // and clear of the wheel while it shows.
    checkingInstallLbl1->showText(ov::form::withLineBreaks(Translator::Localise(text)));
}

void SetupWizard::InstallStatus(int step) {
    if (step < 0 || step > ov::kStepTestLabelNotSent) return;
    // A later step, or a move away from the page, ends the wait for the label:
    // the question of that wait is not asked any more.
    abandonPrintWait();
    auto setText = [this](const QString& text) { showInstallText(text); };
    auto hideAnswers = [this] {
        didNotPrintBtn->setVisible(false);
        didPrintBtn->setVisible(false);
    };
    switch (step) {
        case 0:
            PagePanel3->setCurrentIndex(15);
            if (!ov::wizard::isTwoLanguageModel(UtilityMod::model.get()) || ov::win().tries == 1) {
                setText(waitingText());
                if (!waitForPrint()) return;
                ProgressWheelExtension::StopAnimation(printInstallSpin);
                printInstallSpin->setVisible(false);
                setText(questionText());
                didPrintBtn->setVisible(true);
                didNotPrintBtn->setVisible(true);
            } else {
                // The install page asks its own question about this label.
                hideAnswers();
                printInstallSpin->setVisible(true);
                if (ov::frame().tabPanel() == 2) InstallStatus(3);
            }
            break;
        case 1:
            ProgressWheelExtension::StopAnimation(printInstallSpin);
            printInstallSpin->setVisible(false);
            PagePanel3->setCurrentIndex(16);
            setText(printingText());
            hideAnswers();
            break;
        case 2:
            ProgressWheelExtension::StartAnimation(printInstallSpin);
            printInstallSpin->setVisible(true);
            ov::frame().setTabPanel(0);
            // A page already shown (a second test print from the Maintenance
            // tab) is entered again, so the window takes the page's height
            // in place of the maintenance page's.
            if (PagePanel3->currentIndex() == 15)
                PagePanel3_Change();
            else
                PagePanel3->setCurrentIndex(15);
            setText(printingText());
            hideAnswers();
            break;
        case 3:
            printerVars.setValue(QStringLiteral("isInstalling"), false);
            ov::frame().setTabPanel(2);
            ov::frame().hideExpertStrip();
            ov::frame().SmoothResize(ov::frame().windowWidth(), 563);
            ov::frame().reloadQueueMenu();
            setText(printingText());
            break;
        case ov::kStepTestLabelNotSent:
            // Nothing to wait for and nothing to ask: the hints, as "No" gives
            // them, and the completion page.
            m_testLabelNotSent = true;
            didNotPrintBtn_Action();
            break;
    }
}

void SetupWizard::didPrintBtn_Action() {
    InstallStatus(1);
    ov::win().tries = 0;
    didNotPrintBtn->setVisible(false);
    didPrintBtn->setVisible(false);
    printInstallSpin->setVisible(true);
    ov::frame().checkDebugPermissions();
}

void SetupWizard::didNotPrintBtn_Action() {
    const bool usb = same(printerVars.textOr(QStringLiteral("Connection")), QStringLiteral("USB"));
    const QString third =
        usb ? QStringLiteral(
                  "If no label printed or you are sure you have the correct labels, "
                  "please email us at ")
            : QStringLiteral(
                  "There may be a network setting wrong, please check your settings "
                  "and try installing again, or email us at ");
    ov::ui().message(QStringLiteral("If the last label printed is blank, check that you have the "
                                    "correct type of labels in your printer.") +
                     CR + CR +
                     QStringLiteral("Thermal transfer labels without a ribbon in the printer "
                                    "will be blank") +
                     CR + CR + third + ov::supportAddress() + QStringLiteral(" for assistance"));
    InstallStatus(1);
    ov::win().tries = 0;
}
