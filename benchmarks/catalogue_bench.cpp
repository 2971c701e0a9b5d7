// Reading the models of one make from a catalogue of 2,000 rows (20 makes of 100
// models, 30 columns each). Goal: under 20 ms per read.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "Goals.h"
#include "catalogue/Catalogue.h"

namespace {

// Builds the catalogue as an SQLite table of 20 makes of 100 models in 30 text columns and returns
// its path, or an empty string if the file cannot be opened.
QString buildCatalogue(const QString& file) {
    QStringList columns = {"make", "model", "defLanguage", "notes", "selectnotes", "trylang"};
    // Fills the list up to 30 names, col6 to col29, after the six named columns.
    for (int i = columns.size(); i < 30; ++i) columns << QStringLiteral("col%1").arg(i);
    {
        // The inner scope ends the database and query handles before removeDatabase below; Qt
        // warns if a connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench_build");
        db.setDatabaseName(file);
        if (!db.open()) return QString();
        QSqlQuery q(db);
        QStringList defs, marks;
        for (const QString& c : columns) {
            defs << c + " TEXT";
            marks << "?";
        }
        q.exec("CREATE TABLE printers (" + defs.join(",") + ")");
        // One transaction around all 2,000 inserts, so SQLite commits once instead of once per
        // row.
        db.transaction();
        q.prepare("INSERT INTO printers VALUES (" + marks.join(",") + ")");
        for (int make = 0; make < 20; ++make) {
            const QString makeName =
                make == 7 ? QStringLiteral("Zevoviv") : QStringLiteral("Make%1").arg(make);
            for (int m = 0; m < 100; ++m) {
                q.addBindValue(makeName);
                // Since 37 and 100 share no factor, m from 0 to 99 gives each model number once,
                // out of order: m=1 gives 37, m=3 gives 11.
                q.addBindValue(QStringLiteral("Model %1 - ZPL").arg((m * 37) % 100));
                q.addBindValue("ZPL");
                q.addBindValue(m % 10 ? QString() : QStringLiteral("a note"));
                q.addBindValue(QString());
                q.addBindValue(m % 3 ? QString() : QStringLiteral("ZPL/EPL"));
                for (int c = 6; c < 30; ++c) q.addBindValue(QString::number(c * m));
                q.exec();
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("bench_build");
    return file;
}

// Only the read is timed; the catalogue is built once, before the loop.
void BM_ModelsOfOneMake(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = buildCatalogue(dir.filePath("printersDB"));
    if (file.isEmpty()) {
        state.SkipWithError("could not build the catalogue");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = ovbench::Clock::now();
        const UtilityMod::CatalogueResult r =
            UtilityMod::GetPrinterModelsFrom(file, QStringLiteral("Zevoviv"));
        ms.push_back(ovbench::msSince(start));
        // UseManualTime makes this the iteration's time; it is given in seconds.
        state.SetIterationTime(ms.back() / 1000.0);
        // The read leaves its models in UtilityMod::printerModels, and the make Zevoviv has
        // exactly 100 rows.
        if (!r.ok() || UtilityMod::printerModels.size() != 100) {
            state.SkipWithError("catalogue read failed");
            return;
        }
        benchmark::DoNotOptimize(UtilityMod::printerModels.data());
    }
    ovbench::reportAgainstLimit(state, ms, 20.0, "< 20 ms for 2,000 rows");
}
BENCHMARK(BM_ModelsOfOneMake)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // Qt's SQL drivers need an application object to exist.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
