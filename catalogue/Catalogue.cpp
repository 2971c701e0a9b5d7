/*
 * Loads one make's printer models from a read-only SQLite catalogue into the shared printerModels
 * list, then fills a combo box and picks the row that best fits a discovered printer. LoadModels
 * calls GetPrinterModels, which calls GetPrinterModelsFrom, which calls readModels. Each load
 * first clears printerModels and opens its own uniquely named connection, removing it afterwards.
 * The list keeps the catalogue's rows in model order, then generic "Other …" copies of reference
 * models, then any "Other POS Printer" row. chooseModelRow and modelAtRow work on the list and
 * popup rows this leaves behind.
 */
#include "catalogue/Catalogue.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>

#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/UiHost.h"

namespace UtilityMod {

namespace {

// One rule of genericModelName: a make and its reference model, both matched without regard to
// case, and the parts the generic name is built from.
struct GenericRow {
    const char* make;
    const char* reference;
    const char* prefix;
    const char* suffix;
    bool fixedName;  // the prefix is the whole name, without the make
};

// Reference models of each make and the generic names they give, in the order
// in which they are tried.
const GenericRow kGenericRows[] = {
    {"Rudev", "LP2844", "Other EPL ", " Printer", false},
    {"Rudev", "LP2844-Z", "Other ZPL ", " Printer", false},
    {"Argox", "A-3140", "Other PPLA ", " Printer", false},
    {"Argox", "OS-2130D", "Other PPLB ", " Printer", false},
    {"Argox", "A-3140Z", "Other PPLZ ", " Printer", false},
    {"Honeywell - Intermec", "PX4i-IPL", "Other IPL ", " Printer", false},
    {"Honeywell - Intermec", "PX4i-DP", "Other Direct Protocol/Fingerprint ", " Printer", false},
    {"Honeywell - Intermec", "PX4i-ESIM", "Other ESIM ", " Printer", false},
    {"SATO", "CL408e", "Other ", " Printer", false},
    {"Datamax", "E-4204B", "Other New DPL ", " Printer", false},
    {"Datamax", "I-4206", "Other Old DPL ", " Printer", false},
    {"Datamax", "w1110", "Other Workstation ", " Printer", false},
    {"Datamax", "MP Compact 4  203 dpi", "Other LabelPoint Printer", "", true},
    {"Ostrevane", "Brindlex 4", "Other ", " Printer", false},
    {"TEC", "B-SX4", "Other ", " Printer", false},
    {"TSC", "TTP-245C", "Other ", " Printer", false},
    {"Citizen", "CL-8301", "Other ", " Printer", false},
    {"Citizen", "CL-S521Z", "Other ", " ZPL Printer", false},
    {"Zevoviv", "9416 203 dpi", "Other ", " Printer", false},
    {"Godex", "EZ-1200", "Other ", " Printer", false},
    {"Bixolon/Metapace", "SLP-T400", "Other ", " Printer", false},
    {"Bixolon/Metapace", "SLP-TX400X", "Other ", " Type 2 Printer", false},
};

// Compares a QString with a UTF-8 literal, ignoring case.
bool same(const QString& a, const char* b) {
    return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// The makes whose rows an edition lists.
QStringList makesOf(const QString& make) {
    // A combined make lists the rows of both its makes, so the query gets one placeholder for
    // each.
    if (same(make, "Bixolon/Metapace"))
        return {QStringLiteral("Bixolon"), QStringLiteral("Metapace")};
    if (same(make, "Honeywell - Intermec"))
        return {QStringLiteral("Honeywell"), QStringLiteral("Intermec")};
    return {make};
}

// Indexes of the needed columns in the query's record; -1 means not found, and readModels fails if
// any index stays -1.
struct Columns {
    int model = -1;
    int defLanguage = -1;
    int notes = -1;
    int selectnotes = -1;
    int trylang = -1;
};

// Fills a model from one row, all but its language.
PrinterModelRef modelFromRow(const QSqlQuery& q, const QSqlRecord& rec, const Columns& c) {
    // The model column gives the model's name; the language is set by the caller.
    auto m = std::make_shared<PrinterModel>(q.value(c.model).toString());
    const QString notes = q.value(c.notes).toString();
    if (!notes.isEmpty()) m->Notes = notes;
    const QString selectNotes = q.value(c.selectnotes).toString();
    if (!selectNotes.isEmpty()) m->SelectNotes = selectNotes;
    const QString tryLang = q.value(c.trylang).toString();
    if (!tryLang.isEmpty()) m->TryLanguages = tryLang.split(QLatin1Char('/'));
    // Every column of the row, including the ones read above, is also kept in options as text
    // under its column name.
    for (int i = 0; i < rec.count(); ++i)
        m->options.insert(rec.fieldName(i), q.value(i).toString());
    return m;
}

QString connectionName() {
    // An atomic counter, so two loads never share a connection name; fetch_add returns the old
    // value, so the first name ends in 0.
    static std::atomic<int> counter{0};
    return QStringLiteral("ov_catalogue_%1").arg(counter.fetch_add(1));
}

// SQLite opens any file and fails only at the first query: a catalogue that is
// no SQLite database at all is told by its header.
bool isSqliteFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The 16-byte header is "SQLite format 3" plus its terminating NUL, which the explicit length
    // keeps; a shorter file reads fewer bytes and does not match.
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

CatalogueResult readFailed(const QString& why) {
    CatalogueResult r;
    r.status = CatalogueResult::Status::ReadFailed;
    r.error = why;
    return r;
}

// Appends to printerModels, which GetPrinterModelsFrom has cleared; returns a default (successful)
// result when every row is read.
CatalogueResult readModels(QSqlDatabase& db, const QString& make) {
    PrinterModelList generic;
    PrinterModelRef heldBack;

    const QStringList makes = makesOf(make);
    QString sql = QStringLiteral("SELECT * FROM printers WHERE make = ?");
    // For "Bixolon/Metapace" this gives "WHERE make = ? OR make = ?", one placeholder per entry of
    // makes.
    for (qsizetype i = 1; i < makes.size(); ++i) sql += QStringLiteral(" OR make = ?");
    sql += QStringLiteral(" ORDER BY model ASC");

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return readFailed(q.lastError().text());
    // Bound in the same order as the placeholders.
    for (const QString& mk : makes) q.addBindValue(mk);
    if (!q.exec()) return readFailed(q.lastError().text());

    const QSqlRecord rec = q.record();
    Columns c;
    c.model = rec.indexOf(QStringLiteral("model"));
    c.defLanguage = rec.indexOf(QStringLiteral("defLanguage"));
    c.notes = rec.indexOf(QStringLiteral("notes"));
    c.selectnotes = rec.indexOf(QStringLiteral("selectnotes"));
    c.trylang = rec.indexOf(QStringLiteral("trylang"));
    const std::pair<int, const char*> needed[] = {{c.model, "model"},
                                                  {c.defLanguage, "defLanguage"},
                                                  {c.notes, "notes"},
                                                  {c.selectnotes, "selectnotes"},
                                                  {c.trylang, "trylang"}};
    // A missing column fails the whole read before any row is taken.
    for (const auto& [index, name] : needed)
        if (index < 0) return readFailed(QStringLiteral("catalogue column missing: %1").arg(name));

    const QString separator = QStringLiteral(" - ");
    while (q.next()) {
        PrinterModelRef m = modelFromRow(q, rec, c);
        // The part after the first " - " is the language: a model "ABC - ZPL" gets "zpl".
        // Otherwise the row's defLanguage is used, lowercased.
        if (HelperMod::Contains(m->Model, separator))
            m->language = m->Model.split(separator).value(1).toLower();
        else
            m->language = q.value(c.defLanguage).toString().toLower();

        // This row is kept aside and appended after every other model.
        if (m->Model.compare(QLatin1String("Other POS Printer"), Qt::CaseInsensitive) == 0)
            heldBack = m;
        else
            printerModels.append(m);

        // The row copy may become one of the make's generic models.
        const QString genericName = genericModelName(make, m->Model);
        if (!genericName.isEmpty()) {
            PrinterModelRef copy = modelFromRow(q, rec, c);
            copy->Model = genericName;
            generic.append(copy);
        }
    }
    if (q.lastError().isValid()) return readFailed(q.lastError().text());

    // The generic copies go after all catalogue rows, in the order their rows came.
    printerModels.append(generic);
    if (heldBack) printerModels.append(heldBack);
    return CatalogueResult{};
}

}  // namespace

QString catalogueFile() {
    return reasourcesLoc() + QStringLiteral("/printersDB");
}

// The first row matching both make and model wins, so the table order decides. A fixedName row
// returns its prefix alone, for example "Other LabelPoint Printer". No match gives an empty
// string.
QString genericModelName(const QString& make, const QString& model) {
    for (const GenericRow& row : kGenericRows) {
        if (!same(make, row.make)) continue;
        if (model.compare(QString::fromUtf8(row.reference), Qt::CaseInsensitive) != 0) continue;
        if (row.fixedName) return QString::fromUtf8(row.prefix);
        return QString::fromUtf8(row.prefix) + make + QString::fromUtf8(row.suffix);
    }
    return QString();
}

// Failing to open shows "Could Not Open Database" and returns NotOpened. Query and column failures
// return ReadFailed without a message.
CatalogueResult GetPrinterModelsFrom(const QString& file, const QString& make) {
    printerModels.clear();
    const QFileInfo info(file);
    auto notOpened = [](const QString& why) {
        ov::ui().message(QStringLiteral("Could Not Open Database"));
        CatalogueResult r;
        r.status = CatalogueResult::Status::NotOpened;
        r.error = why;
        return r;
    };
    if (file.isEmpty() || !info.isFile())
        return notOpened(QStringLiteral("no catalogue file at %1").arg(file));
    if (!isSqliteFile(info.absoluteFilePath()))
        return notOpened(QStringLiteral("%1 is not an SQLite database").arg(file));

    const QString name = connectionName();
    CatalogueResult result;
    {
        // The handle lives in this block so that it is gone before removeDatabase; Qt warns when a
        // connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(info.absoluteFilePath());
        // Opened read-only, so loading never writes to the catalogue.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            result = notOpened(db.lastError().text());
        } else {
            result = readModels(db, make);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// The make comes from App::driverType.
CatalogueResult GetPrinterModels() {
    return GetPrinterModelsFrom(catalogueFile(), App::driverType);
}

// Returns -1 for an empty list and 0 when there is no printer or nothing fits. The first model
// that starts with the printer's model and shares its language ends the search. Otherwise the last
// same-language model containing it wins, then the last other-language one. With an empty printer
// language, every containing model counts as the same language.
int chooseModelRow(const PrinterModelList& models, const AvailablePrinter* printer) {
    if (models.isEmpty()) return -1;
    if (!printer) return 0;
    const QString search = printer->Model.toLower();
    const bool hasLanguage = !printer->language.isEmpty();
    int sameLanguage = -1;
    int otherLanguage = -1;
    for (int i = 0; i < int(models.size()); ++i) {
        const PrinterModelRef& m = models[i];
        if (!m) continue;
        const QString name = m->Model.toLower();
        if (!name.contains(search)) continue;
        const bool prefix = name.startsWith(search);
        if (hasLanguage && m->language.compare(printer->language, Qt::CaseInsensitive) != 0) {
            otherLanguage = i;
            continue;
        }
        sameLanguage = i;
        if (prefix) break;  // the first prefix match ends the search
    }
    if (sameLanguage >= 0) return sameLanguage;
    if (otherLanguage >= 0) return otherLanguage;
    return 0;
}

// The popup is cleared before loading, so after a failure it stays empty with nothing selected. A
// null popup only loads the list.
CatalogueResult LoadModels(const AvailablePrinter* printer, QComboBox* popup) {
    if (popup) popup->clear();
    const CatalogueResult result = GetPrinterModels();
    if (!popup) return result;
    if (!result.ok()) {
        popup->setCurrentIndex(-1);
        return result;
    }
    // Each row's data is the shared model reference, so modelAtRow returns the same object that
    // printerModels holds. A null entry gets an empty label.
    for (const PrinterModelRef& m : printerModels)
        popup->addItem(m ? m->Model : QString(), QVariant::fromValue(m));
    popup->setCurrentIndex(chooseModelRow(printerModels, printer));
    return result;
}

// Returns nullptr for a null popup or a row out of range.
PrinterModelRef modelAtRow(const QComboBox* popup, int row) {
    if (!popup || row < 0 || row >= popup->count()) return nullptr;
    return popup->itemData(row).value<PrinterModelRef>();
}

}  // namespace UtilityMod
