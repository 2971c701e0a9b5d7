// The printer catalogue built from driver/catalogue/printersDB.sql: its tables,
// columns and rows as the model list, the model page and the PPD writer read them.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include "core/AppState.h"
#include "support/TestEnv.h"

namespace {

// Every column of `printers` that some part of the program reads by name.
const QStringList kPrinterColumns = {
    "make",         "model",      "defLanguage",   "notes",      "selectnotes",  "trylang",
    "cupsModel",    "prinGroup",  "defResolution", "resolution", "slowdown",     "bufsize",
    "type",         "defSpeed",   "maxSpeed",      "minSpeed",   "defTemp",      "minTemp",
    "maxTemp",      "defGap",     "minGap",        "maxGap",     "defBarOff",    "minBarOff",
    "maxBarOff",    "defReverse", "backend",       "prinSpec",   "defBlackMark", "minBlackMark",
    "maxBlackMark", "rfid",       "printerRot",    "headwidth",  "startstop"};

// The order matters: the extractions record is compared to this list with EXPECT_EQ, so the list
// must name every column of that table in table order, unlike kPrinterColumns, which is only
// checked for containment.
const QStringList kExtractionColumns = {"forSite", "special",    "name",        "rotation",
                                        "scale",   "labelWidth", "labelHeight", "top",
                                        "left",    "image",      "description"};

// The catalogue has no file extension and sits directly in the folder returned by
// UtilityMod::reasourcesLoc().
QString catalogueFile() {
    return UtilityMod::reasourcesLoc() + QStringLiteral("/printersDB");
}

// One named QSQLITE connection for the life of the object.
class Db {
public:
    // A static counter gives each instance its own connection name, such as driver_catalogue_1 and
    // then driver_catalogue_2, so several Db objects never share an entry in Qt's process-wide
    // connection registry.
    explicit Db(const QString& file, bool readOnly = true) {
        static int serial = 0;
        m_name = QStringLiteral("driver_catalogue_%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // This is a SQLite open flag, so writes are refused. The first test relies on it when it
        // expects DELETE to fail.
        if (readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // The open result is stored instead of asserted, so each test can ASSERT_TRUE(db.open())
        // and print the driver error itself.
        m_open = db.open();
    }
    ~Db() {
        {
            // This handle lives in its own scope so it is destroyed before removeDatabase runs,
            // because Qt expects no handle to the connection to remain at that point. Passing
            // false keeps a closed connection from being opened again.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool open() const { return m_open; }
    // Passing false fetches the handle by name without reopening it, so callers see the connection
    // in the state the constructor left it.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Runs a query with bound values; returns the rows, every value as text.
    QList<QStringList> rows(const QString& sql, const QVariantList& binds = {}) const {
        QList<QStringList> out;
        QSqlQuery q(db());
        // A failed prepare or exec is logged as a non-fatal failure, with the SQL and the driver
        // message, and yields an empty list. A caller checking the size then fails as well.
        if (!q.prepare(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return out;
        }
        // The values bind by position, so they must follow the order of the ? marks.
        for (const QVariant& v : binds) q.addBindValue(v);
        if (!q.exec()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return out;
        }
        while (q.next()) {
            QStringList row;
            // Every column goes through QVariant::toString, so a count comes back as text such as
            // "0". The callers compare against that text.
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row;
        }
        return out;
    }

private:
    QString m_name;
    bool m_open = false;
};

// Gives the column names in table order. A table that does not exist gives an empty record, and so
// an empty list.
QStringList fieldNames(const QSqlRecord& r) {
    QStringList names;
    for (int i = 0; i < r.count(); ++i) names << r.fieldName(i);
    return names;
}

// The makes of the editions, with the catalogue makes each edition reads.
struct Edition {
    const char* make;
    // These are the makes exactly as stored in printers.make. With two entries, the edition's
    // query joins them with OR.
    QStringList catalogueMakes;
};
// Each edition must find models through its catalogue makes. The two combined editions are the
// only ones whose name differs from the stored makes.
const Edition kEditions[] = {
    {"Rudev", {"Rudev"}},
    {"TSC", {"TSC"}},
    {"Citizen", {"Citizen"}},
    {"Datamax", {"Datamax"}},
    {"TEC", {"TEC"}},
    {"Ostrevane", {"Ostrevane"}},
    {"Honeywell - Intermec", {"Honeywell", "Intermec"}},
    {"Brady", {"Brady"}},
    {"Argox", {"Argox"}},
    {"Dymo", {"Dymo"}},
    {"Zevoviv", {"Zevoviv"}},
    {"SATO", {"SATO"}},
    {"Godex", {"Godex"}},
    {"Tarnpost Online", {"Tarnpost Online"}},
    {"CAB", {"CAB"}},
    {"Brindlex 5", {"Brindlex 5"}},
    {"POS Printer", {"POS Printer"}},
    {"Brother", {"Brother"}},
    {"Epson Colorworks", {"Epson Colorworks"}},
    {"Bixolon/Metapace", {"Bixolon", "Metapace"}},
    {"Wasp", {"Wasp"}},
    {"Rollo", {"Rollo"}},
    {"Seiko", {"Seiko"}},
    {"Munbyn", {"Munbyn"}},
};

}  // namespace

TEST(DriverCatalogue, OpensReadOnlyWithEveryColumnTheProgramReads) {
    ASSERT_TRUE(QFile::exists(catalogueFile())) << catalogueFile().toStdString();
    Db db(catalogueFile());
    ASSERT_TRUE(db.open()) << db.db().lastError().text().toStdString();

    // Calling record() on the table name reads its columns without fetching any rows.
    const QStringList printers = fieldNames(db.db().record(QStringLiteral("printers")));
    for (const QString& col : kPrinterColumns)
        EXPECT_TRUE(printers.contains(col)) << "printers lacks " << col.toStdString();
    const QStringList extractions = fieldNames(db.db().record(QStringLiteral("extractions")));
    // Exact equality means no column may be missing, extra or out of order.
    EXPECT_EQ(extractions, kExtractionColumns);

    // Every value is text and no value is NULL, so each reaches the model as text.
    for (const QString& col : printers) {
        // Identifiers cannot be bound, so each column name is pasted into the SQL in double
        // quotes. A value stored as INTEGER or REAL makes typeof differ from 'text' and is
        // counted. count(*) always returns one row, so n[0][0] holds the count as text.
        const auto n = db.rows(QStringLiteral("SELECT count(*) FROM printers WHERE \"%1\" IS NULL "
                                              "OR typeof(\"%1\") <> 'text'")
                                   .arg(col));
        ASSERT_EQ(n.size(), 1);
        EXPECT_EQ(n[0][0], "0") << col.toStdString();
    }

    // Opened read-only: the file cannot be changed through this connection.
    QSqlQuery q(db.db());
    // The read-only open makes this exec fail. If it succeeded, it would empty the staged table.
    EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM printers")));
}

TEST(DriverCatalogue, EveryEditionMakeHasModels) {
    Db db(catalogueFile());
    ASSERT_TRUE(db.open());
    for (const Edition& e : kEditions) {
        // One mark is added per catalogue make. For "Honeywell - Intermec" this builds "make = ?
        // OR make = ?", bound to Honeywell and Intermec.
        QString sql = QStringLiteral("SELECT model FROM printers WHERE make = ?");
        QVariantList binds;
        for (int i = 0; i < e.catalogueMakes.size(); ++i) {
            if (i) sql += QStringLiteral(" OR make = ?");
            binds << e.catalogueMakes[i];
        }
        EXPECT_FALSE(db.rows(sql + QStringLiteral(" ORDER BY model Asc"), binds).isEmpty())
            << "no models for " << e.make;
    }
    const auto zevoviv = db.rows(
        QStringLiteral("SELECT model FROM printers WHERE make = 'Zevoviv' ORDER BY model Asc"));
    // Zevoviv also supplies the reference model 9416 203 dpi and Other POS Printer below, so it
    // needs at least four models.
    EXPECT_GE(zevoviv.size(), 4);
    // The combined editions read their two makes, never a row under the edition's own name.
    EXPECT_TRUE(db.rows(QStringLiteral("SELECT 1 FROM printers WHERE make IN "
                                       "('Bixolon/Metapace', 'Honeywell - Intermec')"))
                    .isEmpty());
}

TEST(DriverCatalogue, ReferenceModelsOfTheGenericModelsAreThere) {
    Db db(catalogueFile());
    ASSERT_TRUE(db.open());
    // Each pair is a make and a model. Each must match exactly one row, so a duplicated pair fails
    // as surely as a missing one.
    const QList<QStringList> refs = {
        {"Rudev", "LP2844"},
        {"Rudev", "LP2844-Z"},
        {"Argox", "A-3140"},
        {"Argox", "OS-2130D"},
        {"Argox", "A-3140Z"},
        {"Intermec", "PX4i-IPL"},
        {"Intermec", "PX4i-DP"},
        {"Intermec", "PX4i-ESIM"},
        {"SATO", "CL408e"},
        {"Datamax", "E-4204B"},
        {"Datamax", "I-4206"},
        {"Datamax", "w1110"},
        {"Datamax", "MP Compact 4  203 dpi"},  // two blanks before 203
        {"Ostrevane", "Brindlex 4"},
        {"TEC", "B-SX4"},
        {"TSC", "TTP-245C"},
        {"Citizen", "CL-8301"},
        {"Citizen", "CL-S521Z"},
        {"Zevoviv", "9416 203 dpi"},
        {"Godex", "EZ-1200"},
        {"Bixolon", "SLP-T400"},
        {"Bixolon", "SLP-TX400X"},
    };
    for (const QStringList& r : refs) {
        EXPECT_EQ(db.rows(QStringLiteral("SELECT 1 FROM printers WHERE make = ? AND model = ?"),
                          {r[0], r[1]})
                      .size(),
                  1)
            << r[0].toStdString() << " / " << r[1].toStdString();
    }
    // Unlike the pairs above, this row only has to exist, and duplicates are allowed.
    EXPECT_FALSE(db.rows(QStringLiteral("SELECT 1 FROM printers WHERE make = 'Zevoviv' AND "
                                        "model = 'Other POS Printer'"))
                     .isEmpty());
}

TEST(DriverCatalogue, ModelsSortByteWise) {
    Db db(catalogueFile());
    ASSERT_TRUE(db.open());
    // Returns a make's models in the order SQLite's default BINARY collation gives to the query.
    auto names = [&](const char* make) {
        QStringList out;
        for (const QStringList& r :
             db.rows(QStringLiteral("SELECT model FROM printers WHERE make = ? ORDER BY model Asc"),
                     {QString::fromLatin1(make)}))
            out << r[0];
        return out;
    };
    const QStringList datamax = names("Datamax");
    ASSERT_FALSE(datamax.isEmpty());
    // BINARY compares bytes, so a model starting with a small letter, as w1110 does, sorts after
    // every model starting with a capital letter or a digit.
    EXPECT_EQ(datamax.last(), "w1110");  // small letters after every capital
    const QStringList rudev = names("Rudev");
    // Byte-wise, a string sorts before any longer string it prefixes, so LP2844 comes before
    // LP2844-Z.
    EXPECT_LT(rudev.indexOf("LP2844"), rudev.indexOf("LP2844-Z"));
}

// The values that the model page copies into the settings and the PPD writer puts
// into PPD lines: limits in order, no repeated PPD choice, text safe for a PPD.
TEST(DriverCatalogue, RowsMakeSoundQueueSettings) {
    Db db(catalogueFile());
    ASSERT_TRUE(db.open());
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM printers")));
    // This matches an optional minus sign, then digits, then an optional fraction. It accepts
    // "-1", "203" and "2.5", and rejects "1e3" and ".5".
    const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // Empty text is allowed, since the pattern uses *.
    const QRegularExpression keyword(QStringLiteral("^[A-Za-z0-9._+-]*$"));
    const QStringList knownTypes = {"DT", "TT", "DT,TT"};
    int rows = 0;
    while (q.next()) {
        ++rows;
        auto v = [&](const char* col) { return q.value(QString::fromLatin1(col)).toString(); };
        const std::string what = (v("make") + " / " + v("model")).toStdString();
        for (int i = 0; i < q.record().count(); ++i) {
            const QString s = q.value(i).toString();
            // A double quote or a line break in any column would break a quoted PPD value or split
            // a PPD line.
            EXPECT_FALSE(s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
                         s.contains(QLatin1Char('\r')))
                << what << " " << q.record().fieldName(i).toStdString();
        }
        EXPECT_FALSE(v("model").trimmed().isEmpty()) << what;
        EXPECT_FALSE(v("defLanguage").isEmpty()) << what;
        EXPECT_TRUE(knownTypes.contains(v("type"))) << what;
        // The default must be one of the comma-separated resolutions. For example, resolution
        // "203,300" with defResolution "203" passes, while defResolution "600" fails.
        EXPECT_TRUE(v("resolution").split(QLatin1Char(',')).contains(v("defResolution"))) << what;
        EXPECT_TRUE(v("headwidth").toInt() > 0) << what;
        EXPECT_TRUE(keyword.match(v("prinSpec")).hasMatch()) << what;
        for (const char* group : {"Speed", "Temp", "Gap"}) {
            const double lo = v(qPrintable(QStringLiteral("min%1").arg(group))).toDouble();
            const double def = v(qPrintable(QStringLiteral("def%1").arg(group))).toDouble();
            const double hi = v(qPrintable(QStringLiteral("max%1").arg(group))).toDouble();
            // Min must be strictly below max, and the default must lie between them inclusive. For
            // example, 2/4/12 passes, while 5/5/5 fails even though the default is within range.
            EXPECT_TRUE(lo < hi && lo <= def && def <= hi) << what << " " << group;
        }
        for (const char* group : {"BarOff", "BlackMark"}) {
            const QString def = v(qPrintable(QStringLiteral("def%1").arg(group)));
            if (def == "-1") continue;  // the printer has none: no PPD group
            const double lo = v(qPrintable(QStringLiteral("min%1").arg(group))).toDouble();
            const double hi = v(qPrintable(QStringLiteral("max%1").arg(group))).toDouble();
            // The default is first compared as text against "-1", so it must also be a plain
            // number before its numeric range is checked.
            EXPECT_TRUE(number.match(def).hasMatch() && lo < hi && lo <= def.toDouble() &&
                        def.toDouble() <= hi)
                << what << " " << group;
        }
        const QString cups = v("cupsModel");
        // cupsModel is either empty or a plain number.
        EXPECT_TRUE(cups.isEmpty() || number.match(cups).hasMatch()) << what;
    }
    // Requiring more than 40 rows catches a catalogue that is nearly empty but otherwise
    // well-formed.
    EXPECT_GT(rows, 40);
}

TEST(DriverCatalogue, ExtractionPresetsTakeTextRows) {
    // The staged file stays untouched: insert into a copy.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString copy = tmp.filePath(QStringLiteral("printersDB"));
    ASSERT_TRUE(QFile::copy(catalogueFile(), copy));
    // The copy is made owner-writable, whatever mode it was given, so the read-write open and the
    // INSERT can succeed.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Db db(copy, false);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db.db());
    QStringList marks;
    // One ? mark is added per column. The quoted column names below are joined the same way.
    for (int i = 0; i < kExtractionColumns.size(); ++i) marks << QStringLiteral("?");
    QStringList quoted;
    for (const QString& c : kExtractionColumns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO extractions (%1) VALUES (%2)")
                              .arg(quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))));
    // Every value is bound as text, including numbers and empty strings.
    const QStringList values = {"shop.example", "",    "Shop 4x6", "90", "100", "10160",
                                "15239",        "635", "1270",     "",   ""};
    for (const QString& v : values) q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    const auto back = db.rows(QStringLiteral("SELECT * FROM extractions"));
    ASSERT_EQ(back.size(), 1);
    // Equality holds only if the row comes back with exactly these eleven values in
    // kExtractionColumns order.
    EXPECT_EQ(back[0], values);
}
