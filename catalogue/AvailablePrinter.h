#pragma once
// One printer found by a discovery (USB, Bonjour, shared by another computer, ZSB).
// A plain record: discovery (discovery/) fills it, the catalogue's model matching
// and the wizard read it. Records are shared by reference (AvailablePrinterRef):
// the discovered-printer dictionary and the rows of a printer menu hold the same
// object, and it lives as long as one of them does.
#include <QMetaType>
#include <QString>

#include <memory>

namespace UtilityMod {

struct AvailablePrinter {
    QString AppleBackend;      // device URI from the system's USB backend
    QString BonjourBackend;    // device URI listed by lpinfo (Bonjour printers)
    QString language;          // "zpl", "epl" or ""
    QString ListName;          // description text listed by lpinfo
    QString Location;          // location shown with the name
    QString Make;              // manufacturer as the printer reports it
    QString Model;             // model as the printer reports it, cleaned
    QString Name;              // display name
    QString OstrevaneBackend;  // device URI from the driver's own USB backend
    QString SateliteBackend;   // "socket://" + sharing computer + ":6632/" + queue
    QString Serial;            // USB or ZSB identification taken from the URI
    QString zsbbackend;        // vdri device URI made for a ZSB printer

    // A printer that another computer shares and announces over Bonjour: a
    // Bonjour URI (not a "riousbprint" one) and a description holding "@".
    bool isShared() const {
        const QString uri = BonjourBackend.trimmed();
        if (uri.isEmpty()) return false;
        if (uri.contains(QLatin1String("riousbprint"), Qt::CaseInsensitive)) return false;
        return ListName.contains(QLatin1Char('@'));
    }
};

using AvailablePrinterRef = std::shared_ptr<AvailablePrinter>;

}  // namespace UtilityMod

// Row tags of printer menus carry the shared record.
Q_DECLARE_METATYPE(UtilityMod::AvailablePrinterRef)
