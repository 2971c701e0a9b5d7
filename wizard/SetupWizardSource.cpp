// The source-application page (18), which decides how the new queue takes its
// labels out of what is printed, and the label-type (19) and print-content
// (20) pages, which store the chosen rows' indexes as "defEdge" and
// "dithermode".
#include <QLineEdit>
#include <QStackedWidget>

#include "catalogue/LabelSize.h"
#include "controls/LocalisedControls.h"
#include "controls/Translator.h"
#include "core/AppState.h"
#include "core/UiHost.h"
#include "dialogs/MoreInfoWindow.h"
#include "ppd/PrinterVars.h"
#include "wizard/SetupWizard.h"

using UtilityMod::printerVars;

namespace {

// Compares ignoring letter case, so "pages" matches "Pages" and "epson colorworks" matches "Epson
// Colorworks".
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString pagesNote() {
    // Paragraphs are separated by pairs of carriage returns, and five more come before the first
    // paragraph. The whole text is localised and then passed through withLineBreaks before it is
    // shown.
    const QString cr = QStringLiteral("\r");
    return cr.repeated(5) +
           QStringLiteral(
               "Pages has issues printing page sizes as small as labels, and rotates "
               "them.") +
           cr + cr + QStringLiteral("Because of this we extract the label from a larger page.") +
           cr + cr + QStringLiteral("When printing choose Extract From Page as the page size.") +
           cr + cr +
           QStringLiteral("The Print Preview will not look correct but it will print correctly.") +
           cr + cr +
           QStringLiteral(
               "Also make sure you choose Portrait in the Document sidebar, then your "
               "labels will print correctly.");
}

// The cutting question of the colour label printers' edition.
const char* const kCutQuestion = "Do your want to cut the backing between each print?";

}  // namespace

// ---------------------------------------------------------------- source application

void SetupWizard::switchExtractionOff() {
    // Clears both extraction flags and puts rotation, offsets and size back at "0" with scale
    // "100". The "Other Applications" choice uses this so its queue prints whole pages without
    // extraction.
    printerVars.setValue(QStringLiteral("forceExtrac"), false);
    printerVars.setValue(QStringLiteral("extrac"), false);
    printerVars.setValue(QStringLiteral("extracRot"), QStringLiteral("0"));
    printerVars.setValue(QStringLiteral("extracTop"), QStringLiteral("0"));
    printerVars.setValue(QStringLiteral("extracLeft"), QStringLiteral("0"));
    printerVars.setValue(QStringLiteral("extracScale"), QStringLiteral("100"));
    printerVars.setValue(QStringLiteral("extracWidth"), QStringLiteral("0"));
    printerVars.setValue(QStringLiteral("extracHeight"), QStringLiteral("0"));
}

void SetupWizard::whatAppNextBtn_Action() {
    // Cleared on every press, so pagesextract stays at 1 only when the Pages branch below runs.
    App::pagesextract = 0;
    const QString source = courierPop1->currentText();
    const QString name = printerVars.textOr(QStringLiteral("Name"));
    // Matches a substring in any case, and it is tested first. So an entry naming both Preview and
    // Amazon Workspaces takes the Preview road.
    if (source.contains(QLatin1String("Preview"), Qt::CaseInsensitive)) {
        printerVars.setValue(QStringLiteral("extrac"), true);
        nameFld2->setText(name);
        showExtractionEditor();
    } else if (source.contains(QLatin1String("Amazon Workspaces"), Qt::CaseInsensitive)) {
        // Differs from the Preview road only in also setting "forceExtrac".
        printerVars.setValue(QStringLiteral("forceExtrac"), true);
        printerVars.setValue(QStringLiteral("extrac"), true);
        nameFld2->setText(name);
        showExtractionEditor();
    } else if (same(source, QStringLiteral("Pages")) ||
               same(source, QStringLiteral("Extract Top Left Of Page"))) {
        // The note is modal, so extraction is set up from the label size only after the user
        // closes it.
        moreinfo* note = moreinfo::shared();
        note->setAlignment(Qt::AlignHCenter);
        note->setText(ov::form::withLineBreaks(Translator::Localise(pagesNote())));
        note->showModal();
        App::pagesextract = 1;
        UtilityMod::createextractwithlabelsize();
        PagePanel3->setCurrentIndex(14);
    } else if (!same(source, QStringLiteral("Other Applications"))) {
        // The web browser: the courier page, once its list is in.
        waitForCourierList();
        // Page 10 is shown only after waitForCourierList returns.
        PagePanel3->setCurrentIndex(10);
    } else {
        // Only an exact "Other Applications", in any case, reaches here.
        switchExtractionOff();
        PagePanel3->setCurrentIndex(14);
    }
}

void SetupWizard::whatAppBackBtn_Action() {
    // An empty defaultSizes list first triggers custsizebut before page 9 is shown.
    if (UtilityMod::defaultSizes.isEmpty()) custsizebut->click();
    PagePanel3->setCurrentIndex(9);
}

// ---------------------------------------------------------------- label type

void SetupWizard::backBtn82111_Action() {
    // The row is stored as text, so the third row gives "2". This happens before either branch.
    const int row = labeltypepop->currentIndex();
    printerVars.setValue(QStringLiteral("defEdge"), QString::number(row));
    // Every driver other than Epson Colorworks goes on to the print-content page, where dithermode
    // is chosen.
    if (!same(App::driverType, QStringLiteral("Epson Colorworks"))) {
        PagePanel3->setCurrentIndex(20);
        return;
    }
    App::retstr = QLatin1String(kCutQuestion);
    App::retstr = ov::answerText(ov::ui().ask(QLatin1String(kCutQuestion)));
    // Only "no" turns the cutter off; a window closed without an answer keeps it.
    const QString cutter =
        same(App::retstr, QStringLiteral("no")) ? QStringLiteral("0") : QStringLiteral("1");
    // "cutter" and "defCutter" always get the same value: "no" gives "0" and any other answer
    // gives "1".
    printerVars.setValue(QStringLiteral("cutter"), cutter);
    printerVars.setValue(QStringLiteral("defCutter"), cutter);
    const QString model = printerVars.textOr(QStringLiteral("cupsModel"));
    // Exact, case-sensitive matches only, so "28" matches but "283" does not. The break means
    // showMediaType runs at most once.
    for (const char* m : {"281", "28", "280", "282"}) {
        if (model == QLatin1String(m)) {
            showMediaType(row, QString());
            break;
        }
    }
    // The Colorworks path skips page 20, so dithermode is fixed here and the wizard jumps to page
    // 7.
    printerVars.setValue(QStringLiteral("dithermode"), QStringLiteral("1"));
    resetSizeLists();
    PagePanel3->setCurrentIndex(7);
}

void SetupWizard::backBtn8113111_Action() {
    // A "Type" of "TT", in any case, goes back to page 6; any other value goes to page 5.
    PagePanel3->setCurrentIndex(
        same(printerVars.textOr(QStringLiteral("Type")), QStringLiteral("TT")) ? 6 : 5);
}

// ---------------------------------------------------------------- print content

void SetupWizard::nextBtn20_Action() {
    // The selected row is stored as text, so the first row gives "0".
    printerVars.setValue(QStringLiteral("dithermode"), QString::number(ditherpop->currentIndex()));
    PagePanel3->setCurrentIndex(7);
}

void SetupWizard::backBtn20_Action() {
    // Returns to the label-type page, where defEdge is written again on the next press.
    PagePanel3->setCurrentIndex(19);
}
