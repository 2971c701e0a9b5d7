// The hidden preset tool: extraction keys from typed margins, and a row of the
// table extractions in the user's own catalogue copy.
#include "extraction/ExtractionPreset.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

#include "catalogue/Catalogue.h"
#include "controls/SelectCanvas.h"
#include "controls/Translator.h"
#include "core/InstallPaths.h"
#include "core/UiHost.h"
#include "extraction/ExtractionSettings.h"

namespace ov::extraction {

namespace {

using UtilityMod::PrinterVarsDict;

// The override path lives in this function-local static, made on first use; while it is empty,
// presetCatalogueFile falls back to printersDB in the user data folder.
QString& presetFileSetting() {
    static QString path;
    return path;
}

// Floor of a double as decimal digits (the tool's own rounding).
QString floorText(double x) {
    // Floors rather than rounds, unlike the editor's Save, so a negative value goes down: -3.2
    // gives -4.
    return valueText(std::floor(x));
}

// The copy, made from the installed catalogue when it does not exist yet.
// Empty text when it cannot be made or written.
bool ensureCopy(const QString& copy, QString* why) {
    const QFileInfo info(copy);
    if (info.exists()) {
        if (info.isFile() && info.isWritable()) return true;
        *why = QStringLiteral("it is not a file this user can write");
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath())) {
        *why = QStringLiteral("its folder cannot be made");
        return false;
    }
    if (!QFile::copy(UtilityMod::catalogueFile(), copy)) {
        *why = QStringLiteral("the catalogue cannot be copied there");
        return false;
    }
    // The new copy gets owner read and write permission, so that later calls pass the isWritable
    // check above.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString connectionName() {
    static QAtomicInteger<int> counter;
    // fetchAndAddRelaxed returns the value before the increment, giving extraction-preset-0, -1
    // and so on, so each insert registers its own connection name and never takes over one that is
    // still registered.
    return QStringLiteral("extraction-preset-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Inserts the row; empty text on success, else what went wrong.
QString insertRow(const QString& file, const QStringList& values) {
    const QString name = connectionName();
    QString error;
    {
        // The handle and the query live only inside this block, so both are destroyed before
        // removeDatabase runs; Qt expects no live handle for a connection it removes.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            const bool ok = q.prepare(
                QStringLiteral("INSERT INTO \"extractions\" (\"forSite\", \"special\", \"name\", "
                               "\"rotation\", \"scale\", \"labelWidth\", \"labelHeight\", \"top\", "
                               "\"left\", \"image\", \"description\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // Values are bound in order, so the list must hold one text per placeholder, in the
            // column order above. A failed prepare skips the binding and goes to the error branch
            // below.
            if (ok) {
                // An empty text is bound as text, not as NULL.
                for (const QString& v : values) q.addBindValue(v.isNull() ? QStringLiteral("") : v);
            }
            if (!ok || !q.exec()) {
                error = q.lastError().text();
                // Makes sure the error text is never empty, because the caller reads empty text as
                // success.
                if (error.trimmed().isEmpty()) error = QStringLiteral("the row was not inserted");
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

}  // namespace

QString presetCatalogueFile() {
    if (!presetFileSetting().isEmpty()) return presetFileSetting();
    return ov::paths().userDataDir() + QStringLiteral("/printersDB");
}

void setPresetCatalogueFile(const QString& path) {
    presetFileSetting() = path;
}

PresetResult savePreset(const SelectCanvas& c, const PresetFields& fields, PrinterVarsDict& v) {
    if (c.image2.isNull() || c.image.isNull()) {
        ov::ui().message(Translator::Localise(QString::fromUtf8(kNoImageText)));
        return PresetResult::NoPicture;
    }
    bool scaleFound = false;
    // "abc" leaves scaleFound false, and "0" or "-5" is found but not above zero. Both are refused
    // before anything is written.
    const double scale = fieldNumber(fields.scale, &scaleFound);
    if (!scaleFound || !(scale > 0)) {
        ov::ui().message(Translator::Localise(QString::fromUtf8(kBadScaleText)));
        return PresetResult::BadScale;
    }

    // Millimetres throughout; a pixel of the page picture is a point.
    const double PW = c.image2.width() / 72.0 * 25.4;
    // A picture 595 px wide is 595 / 72 × 25.4 ≈ 209.9 mm, so an A4 page rendered at one pixel per
    // point comes out close to 210 × 297.
    const double PH = c.image2.height() / 72.0 * 25.4;
    // A margin field without a number reads as 0.
    double L = fieldNumber(fields.leftMargin);
    double T = fieldNumber(fields.topMargin);
    // Typed inches become millimetres here; the label sides, held in inches on the canvas, are
    // converted just below.
    if (!fields.millimetres) {
        L *= 25.4;
        T *= 25.4;
    }
    const double LW = c.labelWidIn * 25.4;
    const double LH = c.labelHeiIn * 25.4;

    // The page-size keys are written only in this branch; otherwise whatever vars already held for
    // them stays.
    if (PW > LW || PH > LH) {
        v.setValue(QStringLiteral("extracPageWidth"), QString::number(c.image2.width()));
        v.setValue(QStringLiteral("extracPageHeight"), QString::number(c.image2.height()));
    } else {
        // A page no larger than the label is centred on an A4 sheet.
        if (PW < 210) L = L + (210 - PW) / 2;
        // Each side is shifted on its own: a page 101.6 mm wide gets (210 − 101.6) / 2 = 54.2 mm
        // added to its left margin, so a typed 0 is stored as about 5420.
        if (PH < 297) T = T + (297 - PH) / 2;
    }
    v.setValue(QStringLiteral("extracLeft"), floorText(100 * L));
    v.setValue(QStringLiteral("extracTop"), floorText(100 * T));
    v.setValue(QStringLiteral("extracScale"), valueText(scale));
    v.setValue(QStringLiteral("extracRot"), QString::number(fields.rotation));
    // For a quarter turn, the label's width and height swap in the stored width and height keys.
    const bool turned = fields.rotation == 90 || fields.rotation == 270;
    v.setValue(QStringLiteral("extracWidth"), floorText(100 * (turned ? LH : LW)));
    v.setValue(QStringLiteral("extracHeight"), floorText(100 * (turned ? LW : LH)));

    // Reads each key back from vars, so the row holds exactly the text the keys now hold.
    auto back = [&v](const char* key) { return v.textOr(QString::fromLatin1(key)); };
    // Entries follow the INSERT's column order; special, image and description go in as empty
    // text.
    const QStringList row = {
        fields.site,
        QString(),
        fields.name,
        back("extracRot"),
        back("extracScale"),
        back("extracWidth"),
        back("extracHeight"),
        back("extracTop"),
        back("extracLeft"),
        QString(),
        QString(),
    };

    const QString copy = presetCatalogueFile();
    QString why;
    // The keys above are already in vars at this point, so a failure here or in the insert does
    // not undo them.
    if (!ensureCopy(copy, &why)) {
        ov::ui().message(QStringLiteral("The preset was not stored: the catalogue copy %1 "
                                        "cannot be written (%2).")
                             .arg(QDir::toNativeSeparators(copy), why));
        return PresetResult::NoCopy;
    }
    const QString error = insertRow(copy, row);
    if (!error.isEmpty()) {
        ov::ui().message(QStringLiteral("The preset was not stored in %1: %2")
                             .arg(QDir::toNativeSeparators(copy), error));
        return PresetResult::InsertFailed;
    }
    return PresetResult::Stored;
}

}  // namespace ov::extraction
