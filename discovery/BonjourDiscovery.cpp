/*
 * Lists Bonjour printers by running lpinfo through the privileged runner and parsing its long
 * listing into UtilityMod::AvailablePrinters, keyed by each device's URI.
 * GetAvailableBonjourPrinters shows the "Collecting" sheet only when a GUI application exists. It
 * then starts a Bonjour discovery, which empties the dictionary, runs the command, parses the
 * output and closes the sheet.
 */
#include "discovery/BonjourDiscovery.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "core/AppState.h"
#include "core/CupsTools.h"
#include "core/PrivilegedRunner.h"
#include "discovery/AvailablePrinter.h"
#include "discovery/CollectWindow.h"
#include "discovery/DiscoveryText.h"

namespace ov {

QStringList bonjourListingArgv() {
    return {cupstool::lpinfo, QStringLiteral("-l"), QStringLiteral("--include-schemes"),
            App::ddriver, QStringLiteral("-v")};
}

void readBonjourListing(const QString& output) {
    if (output.isEmpty()) return;
    QString t = output;
    // After line feeds become carriage returns, each piece past the first begins with a device's
    // URI line. Piece 0, the text before the first " uri = ", is skipped by starting at 1.
    t.replace(QChar(10), QChar(13));
    const QStringList pieces =
        t.split(QStringLiteral(" uri = "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    for (int i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        if (piece.trimmed().isEmpty()) continue;
        const QStringList lines = piece.split(QChar(13));
        if (lines.size() < 3) continue;
        auto rec = newAvailablePrinter();
        UtilityMod::AvailablePrinter& p = *rec;
        p.BonjourBackend = lines.at(0).trimmed();
        p.ListName = text::plainText(text::field(lines.at(2), QStringLiteral("= "), 1).trimmed());
        p.Name = text::field(p.ListName, QStringLiteral("@"), 0).trimmed();
        p.Name = text::plainText(UtilityMod::ReplaceOstrevaneNames(p.Name));
        p.Location.clear();
        // The model is the text after "MDL:" up to the next ";". Without "MDL:", Model is not set
        // here.
        if (text::contains(piece, QStringLiteral("MDL:")))
            p.Model = text::plainText(
                text::field(text::field(piece, QStringLiteral("MDL:"), 1), QStringLiteral(";"), 0)
                    .trimmed());
        // A repeated URI replaces the earlier record.
        UtilityMod::AvailablePrinters.setValue(p.BonjourBackend, rec);
    }
}

}  // namespace ov

namespace UtilityMod {

bool GetAvailableBonjourPrinters() {
    // The QPointer becomes null if the sheet is deleted, and it stays null when there is no GUI,
    // so the later check covers both cases.
    QPointer<ov::collectWindow> sheet;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        sheet = new ov::collectWindow(MainWindow);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->StaticText1->setText(
            QStringLiteral("Searching For Printers On Bonjour\n\nPlease Wait"));
        sheet->StartAnimation();
        sheet->setWindowModality(MainWindow ? Qt::WindowModal : Qt::ApplicationModal);
        sheet->show();
        // This is called before the blocking command runs, so the sheet has a chance to appear.
        App::DoEvents(10);
    }
    ov::startDiscovery(ov::DiscoveryKind::Bonjour);
    const ov::CommandResult r = ov::privilegedRunner().run(ov::bonjourListingArgv());
    ov::readBonjourListing(r.outText());
    if (sheet) {
        sheet->StopAnimation();
        sheet->close();
    }
    // An empty or unparsable listing leaves the dictionary empty and yields false.
    return AvailablePrinters.Count() > 0;
}

}  // namespace UtilityMod
