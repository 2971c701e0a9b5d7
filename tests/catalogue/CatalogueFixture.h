#pragma once
// Builds small printer catalogues (SQLite files) for the catalogue tests.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>

namespace ov::test {

// The columns that the catalogue reader reads by name, plus two model limits.
inline QStringList catalogueColumns() {
    return {QStringLiteral("make"),        QStringLiteral("model"),
            QStringLiteral("defLanguage"), QStringLiteral("notes"),
            QStringLiteral("selectnotes"), QStringLiteral("trylang"),
            QStringLiteral("resolution"),  QStringLiteral("cupsModel")};
}

// Creates file with a table printers of the given columns (all TEXT) and rows
// (one value per column; a null QVariant for NULL). An empty column list makes a
// file without that table. Returns the error text, empty on success.
inline QString makeCatalogue(const QString& file, const QStringList& columns,
                             const QList<QVariantList>& rows) {
    static std::atomic<int> n{0};
    const QString name = QStringLiteral("fixture_%1").arg(n.fetch_add(1));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) return db.lastError().text();
        QSqlQuery q(db);
        if (columns.isEmpty()) {
            if (!q.exec(QStringLiteral("CREATE TABLE other (x TEXT)")))
                error = q.lastError().text();
        } else {
            QStringList defs;
            for (const QString& c : columns) defs << c + QStringLiteral(" TEXT");
            if (!q.exec(QStringLiteral("CREATE TABLE printers (") + defs.join(", ") + ")"))
                error = q.lastError().text();
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
            db.transaction();
            for (const QVariantList& row : rows) {
                q.prepare(QStringLiteral("INSERT INTO printers VALUES (") + marks.join(",") + ")");
                for (const QVariant& v : row) q.addBindValue(v);
                if (!q.exec()) error = q.lastError().text();
            }
            db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// One row of catalogueColumns().
inline QVariantList row(const QString& make, const QString& model, const QString& lang = "EPL",
                        const QString& notes = QString(), const QString& selectNotes = QString(),
                        const QString& tryLang = QString(), const QString& res = "203",
                        const QString& cups = "4") {
    return {make, model, lang, notes, selectNotes, tryLang, res, cups};
}

}  // namespace ov::test
