// The courier page (10): its menu, filled once per run from the maker's help
// list (downloaded in the background when the window is made; the built-in
// rows when the site gives none), and Next by the chosen row's mode. Also the
// second queue-name page (13), which follows it.
#include <QEventLoop>
#include <QLineEdit>
#include <QStackedWidget>

#include "core/Proxy.h"
#include "core/UiHost.h"
#include "dialogs/BusyWindow.h"
#include "dialogs/InstructionsWindow.h"
#include "ppd/PrinterVars.h"
#include "settings/ReadyMadeSettings.h"
#include "wizard/CourierList.h"
#include "wizard/SetupWizard.h"

using UtilityMod::printerVars;
using namespace ov::wizard;

// ---------------------------------------------------------------- the list

void SetupWizard::courierPop_Open() {
    courierPop->addRow(otherWebsiteRow());
    // Straight to the site, as the ready-made settings go: no proxy.
    m_helpSocket = new ProxyMod::ProxyHTTPSocket(QString(), 0, QString(), QString(), this);
    if (ov::readymade::connection().ssl)
        m_helpSocket->setSslConfiguration(*ov::readymade::connection().ssl);
    m_courierLoading = true;
    m_helpSocket->GetAsync(helpListUrl(), ov::readymade::connection().timeoutMs,
                           [this](const ProxyMod::Reply& reply) { fillCourierList(reply); });
}

void SetupWizard::fillCourierList(const ProxyMod::Reply& reply) {
    std::optional<QList<CourierRow>> rows;
    if (reply.ok() && reply.httpStatus == 200) rows = parseHelpList(reply.body);
    for (const CourierRow& row : rows ? *rows : builtInCourierRows())
        courierPop->addRow(row.text, row.tag);
    m_courierLoading = false;
    if (m_courierWait) m_courierWait->quit();
    if (m_helpSocket) {
        m_helpSocket->deleteLater();
        m_helpSocket = nullptr;
    }
}

void SetupWizard::waitForCourierList() {
    if (!m_courierLoading) return;
    ov::BusyScope busy;
    QEventLoop loop;
    m_courierWait = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_courierWait = nullptr;
}

// ---------------------------------------------------------------- the page

void SetupWizard::useReadyMadeSettings(const QString& courierTag) {
    const QString preset = tagField(courierTag, 3);
    const QString picture = tagField(courierTag, 4);
    const QString settings = ov::readymade::getautosettings(preset);
    // A preset that did not come or does not fit leaves the extraction to the
    // person (each failure has told why); a sample that did not come is asked
    // for at the test print.
    const bool applied =
        !settings.isEmpty() &&
        (ov::readymade::setautovars(settings, picture) ||
         (ov::readymade::isSafeName(picture) && ov::readymade::parsePreset(settings).ok));
    if (!applied) {
        showExtractionEditor();
        return;
    }
    PagePanel3->setCurrentIndex(13);
    instrWin::showShared(courierPop1->currentText(), courierPop->currentText(), courierTag);
}

void SetupWizard::nextBtn821_Action() {
    printerVars.setValue(QStringLiteral("extrac"), true);
    nameFld2->setText(printerVars.textOr(QStringLiteral("Name")));
    const QString tag = courierPop->currentData().toString();
    switch (courierMode(tag)) {
        case CourierMode::Editor:
            showExtractionEditor();
            break;
        case CourierMode::ReadyMade:
            useReadyMadeSettings(tag);
            break;
        case CourierMode::NoExtraction:
            switchExtractionOff();
            PagePanel3->setCurrentIndex(14);
            instrWin::showShared(courierPop1->currentText(), courierPop->currentText(), tag);
            break;
    }
}

void SetupWizard::backBtn81131_Action() {
    PagePanel3->setCurrentIndex(18);
}

// ---------------------------------------------------------------- second name

void SetupWizard::nextBtn12_Action() {
    if (!checkQueueName(nameFld2)) return;
    printerVars.setValue(QStringLiteral("Name"), nameFld2->text());
    PagePanel3->setCurrentIndex(14);
}

void SetupWizard::backBtn8112_Action() {
    waitForCourierList();
    PagePanel3->setCurrentIndex(10);
}
