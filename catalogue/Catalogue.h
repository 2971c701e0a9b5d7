#pragma once
// The printer-model catalogue: reads the models of the edition's make from the
// SQLite file printersDB in the resources folder, adds the make's generic "Other "
// models and fills the wizard's model menu.
#include <QString>

#include "catalogue/AvailablePrinter.h"
#include "catalogue/PrinterModel.h"

class QComboBox;

namespace UtilityMod {

// How a catalogue read ended.
struct CatalogueResult {
    enum class Status {
        Ok,          // the models were read (the list may be empty)
        NotOpened,   // the file could not be opened; "Could Not Open Database" was shown
        ReadFailed,  // the table or a column is missing, or the query failed
    };
    Status status = Status::Ok;
    QString error;  // what went wrong (ReadFailed), for the log
    bool ok() const { return status == Status::Ok; }
};

// The catalogue file: reasourcesLoc() + "/printersDB".
QString catalogueFile();

// Replaces printerModels by the models of the make App::driverType: the catalogue
// rows in ascending model order, then the make's generic "Other " models, then the
// catalogue's "Other POS Printer" model. The file is opened read-only and never
// created. When it is missing, cannot be opened or is no SQLite database, the
// message "Could Not Open Database" is shown and the list stays empty. When the table or a column
// it reads is missing, the read ends with ReadFailed, nothing is shown, and no generic model is
// added.
CatalogueResult GetPrinterModels();
// The same on a given file and make (tests, benchmarks).
CatalogueResult GetPrinterModelsFrom(const QString& file, const QString& make);

// The generic name that a row named model gives in the make's edition, or empty
// text when the row is not one of the make's reference models.
QString genericModelName(const QString& make, const QString& model);

// Index of the row to select in a model list for a discovered printer (nullptr:
// none): the first model whose name begins with the printer's model text and whose
// language is the printer's (when it reports one); else the last model whose name
// contains that text (same language); else the last containing model with another
// language; else 0. -1 for an empty list. Names compare without regard to case.
int chooseModelRow(const PrinterModelList& models, const AvailablePrinter* printer);

// Refills popup with printerModels (read again from the catalogue) and selects the
// row that fits printer (nullptr: the first row). Each row shows the model's name
// and carries the PrinterModelRef as its data (Qt::UserRole). Selects nothing when
// the catalogue gives no models or could not be read. Returns the catalogue result.
CatalogueResult LoadModels(const AvailablePrinter* printer, QComboBox* popup);
inline CatalogueResult LoadModels(const AvailablePrinterRef& printer, QComboBox* popup) {
    return LoadModels(printer.get(), popup);
}

// The model carried by a row of a model menu (null when there is none).
PrinterModelRef modelAtRow(const QComboBox* popup, int row);

}  // namespace UtilityMod
