// The hidden preset tool: keys from typed margins (Floor forms, A4 centring)
// and one row of the table extractions in a temporary copy of the catalogue;
// the installed catalogue is never written.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "SettingsFixtures.h"
#include "catalogue/Catalogue.h"
#include "core/AppState.h"
#include "extraction/ExtractionPreset.h"
#include "support/TestEnv.h"

namespace {

using namespace settest;
using ov::extraction::PresetFields;
using ov::extraction::PresetResult;
using ov::extraction::savePreset;

// Every row of the table extractions, each as its eleven columns in order.
QList<QStringList> rows(const QString& file) {
    QList<QStringList> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "preset-test");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(
                "SELECT forSite, special, name, rotation, scale, labelWidth, labelHeight, "
                "top, \"left\", image, description FROM extractions ORDER BY rowid");
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < 11; ++i) row << q.value(i).toString();
                out << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("preset-test");
    return out;
}

class ExtractionPreset : public ::testing::Test {
protected:
    void SetUp() override {
        App::resetForTests();
        ASSERT_TRUE(dir.isValid());
        copy = dir.path() + "/data/printersDB";
        ov::extraction::setPresetCatalogueFile(copy);
        installedRows = rows(UtilityMod::catalogueFile()).size();
    }
    void TearDown() override {
        ov::extraction::setPresetCatalogueFile(QString());
        // The installed catalogue never takes a row.
        EXPECT_EQ(rows(UtilityMod::catalogueFile()).size(), installedRows);
    }

    static PresetFields fields(const QString& left, const QString& top, qint64 rotation = 0) {
        PresetFields f;
        f.site = QStringLiteral("Bob's \"best\" shop'); DROP TABLE extractions; --");
        f.name = QStringLiteral("4x6 \"A\" o'clock");
        f.leftMargin = left;
        f.topMargin = top;
        f.scale = QStringLiteral("100");
        f.rotation = rotation;
        return f;
    }

    QTemporaryDir dir;
    QString copy;
    qsizetype installedRows = 0;
    ov::test::ScopedUi ui;
};

TEST_F(ExtractionPreset, KeysAndRowFromTypedMargins) {
    // Expected: extracPageWidth, extracPageHeight, extracLeft, extracTop,
    // extracWidth, extracHeight.
    struct Case {
        const char* name;
        QSize page;
        QString left, top;
        qint64 rotation;
        bool millimetres;
        QStringList expect;
    };
    const QList<Case> cases{
        // Larger than the label: the page size is taken, the margins as typed.
        // 6 x 25.4 x 100 lies just below 15240.
        {"page larger",
         {612, 792},
         "0.5",
         "0.25",
         0,
         false,
         {"612", "792", "1270", "635", "10160", "15239"}},
        {"rotation 90",
         {612, 792},
         "0.5",
         "0.25",
         90,
         false,
         {"612", "792", "1270", "635", "15239", "10160"}},
        {"rotation 270",
         {612, 792},
         "0",
         "0",
         270,
         false,
         {"612", "792", "0", "0", "15239", "10160"}},
        // No larger than the label: centred on A4, page size kept.
        {"page the label's size",
         {288, 432},
         "0",
         "0",
         0,
         false,
         {"655", "842", "5420", "7230", "10160", "15239"}},
        {"millimetres, decimal comma",
         {612, 792},
         "12,7",
         "6.35",
         0,
         true,
         {"612", "792", "1270", "635", "10160", "15239"}},
    };
    int stored = 0;
    for (const Case& k : cases) {
        auto c = canvas(page(k.page.width(), k.page.height()));
        PresetFields f = fields(k.left, k.top, k.rotation);
        f.millimetres = k.millimetres;
        PrinterVarsDict v = defaults();
        ASSERT_EQ(savePreset(*c, f, v), PresetResult::Stored)
            << k.name << ui.ui.messages.join("|").toStdString();
        ++stored;
        const QStringList got{text(v, "extracPageWidth"), text(v, "extracPageHeight"),
                              text(v, "extracLeft"),      text(v, "extracTop"),
                              text(v, "extracWidth"),     text(v, "extracHeight")};
        EXPECT_EQ(got, k.expect) << k.name;
        EXPECT_EQ(text(v, "extracScale"), "100") << k.name;
        EXPECT_EQ(text(v, "extracRot"), QString::number(k.rotation)) << k.name;

        // Each press adds one row; quotes are stored as typed.
        const QList<QStringList> all = rows(copy);
        ASSERT_EQ(all.size(), stored) << k.name;
        const QStringList& e = k.expect;
        EXPECT_EQ(all.last(), QStringList({f.site, "", f.name, QString::number(k.rotation), "100",
                                           e[4], e[5], e[3], e[2], "", ""}))
            << k.name;
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty()) << ui.ui.messages.join('|').toStdString();
}

TEST_F(ExtractionPreset, RefusalsWriteNoRow) {
    // No page: the message, nothing written, no copy made.
    auto empty = canvas();
    PrinterVarsDict v = defaults();
    const auto before = keys(v);
    EXPECT_EQ(savePreset(*empty, fields("1", "1"), v), PresetResult::NoPicture);
    EXPECT_EQ(ui.ui.messages, QStringList{"You need to drop an image onto the window"});
    EXPECT_EQ(keys(v), before);
    EXPECT_FALSE(QFile::exists(copy));

    // A scale field without a number.
    ui.ui.messages.clear();
    auto c = canvas(page(612, 792));
    PresetFields f = fields("1", "1");
    f.scale = QStringLiteral("abc");
    EXPECT_EQ(savePreset(*c, f, v), PresetResult::BadScale);
    EXPECT_EQ(ui.ui.messages.size(), 1);
    EXPECT_EQ(keys(v), before);
    EXPECT_FALSE(QFile::exists(copy));

    // A scale is written as the number read ("75.50" gives 75.5).
    ui.ui.messages.clear();
    f.scale = QStringLiteral("75.50");
    EXPECT_EQ(savePreset(*c, f, v), PresetResult::Stored);
    EXPECT_EQ(text(v, "extracScale"), "75.5");
    EXPECT_EQ(rows(copy).size(), 1);
}

TEST_F(ExtractionPreset, NoWritableCopyGivesAMessageAndNoRow) {
    // The copy's folder cannot be made: a file stands where it would go.
    const QString blocker = dir.path() + "/blocker";
    ASSERT_TRUE(ov::test::writeFile(blocker, "x"));
    ov::extraction::setPresetCatalogueFile(blocker + "/sub/printersDB");
    auto c = canvas(page(612, 792));
    PrinterVarsDict v = defaults();
    EXPECT_EQ(savePreset(*c, fields("0.5", "0.25"), v), PresetResult::NoCopy);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages.first().contains("cannot be written"));
    // The keys are written all the same.
    EXPECT_EQ(text(v, "extracLeft"), "1270");

    // A copy that is no catalogue: the insert fails and says so.
    ui.ui.messages.clear();
    const QString bogus = dir.path() + "/bogus.db";
    ASSERT_TRUE(ov::test::writeFile(bogus, QByteArray()));
    ov::extraction::setPresetCatalogueFile(bogus);
    EXPECT_EQ(savePreset(*c, fields("0.5", "0.25"), v), PresetResult::InsertFailed);
    ASSERT_EQ(ui.ui.messages.size(), 1);
    EXPECT_TRUE(ui.ui.messages.first().contains("was not stored"))
        << ui.ui.messages.first().toStdString();
}

}  // namespace
