// The wizard's model menu: filled from the catalogue, with the row that fits a
// discovered printer selected.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QTemporaryDir>

#include "catalogue/Catalogue.h"
#include "core/AppState.h"
#include "core/InstallPaths.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/support/TestEnv.h"

using namespace UtilityMod;
using ov::test::catalogueColumns;
using ov::test::makeCatalogue;
using ov::test::row;

namespace {

class ModelMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldResources = ov::paths().resourcesDir();
        ov::paths().setResourcesDir(dir.path());
        App::resetForTests();
        App::driverType = QStringLiteral("Zevoviv");
    }
    void TearDown() override {
        ov::paths().setResourcesDir(oldResources);
        App::resetForTests();
        printerModels.clear();
    }
    void catalogue(const QList<QVariantList>& rows) {
        ASSERT_EQ(makeCatalogue(dir.filePath("printersDB"), catalogueColumns(), rows), QString());
    }
    QString selected() const { return popup.currentIndex() < 0 ? QString() : popup.currentText(); }
    int select(const QString& model, const QString& language) {
        AvailablePrinter p;
        p.Model = model;
        p.language = language;
        LoadModels(&p, &popup);
        return popup.currentIndex();
    }

    QTemporaryDir dir;
    QString oldResources;
    QComboBox popup;
    ov::test::ScopedUi ui;
};

}  // namespace

TEST_F(ModelMenu, RowsCarryTheModelsAndThePrefixRuleChooses) {
    catalogue({row("Zevoviv", "Model 40", "ZPL"), row("Zevoviv", "Model 40 Plus", "ZPL"),
               row("Zevoviv", "Twin Model 40", "ZPL")});
    popup.addItem("stale row");
    ASSERT_TRUE(LoadModels(nullptr, &popup).ok());
    ASSERT_EQ(popup.count(), 3);
    EXPECT_EQ(popup.currentIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popup.itemText(i), printerModels[i]->Model);
        EXPECT_EQ(modelAtRow(&popup, i).get(), printerModels[i].get());
    }
    EXPECT_EQ(modelAtRow(&popup, 3), nullptr);
    EXPECT_EQ(model, nullptr);  // choosing a row is the model page's business

    const struct {
        const char* printerModel;
        const char* language;
        int row;
    } cases[] = {
        {"MODEL 40", "", 0},         // prefix match on the first row ends the search
        {"40", "", 2},               // no prefix: the last containing row
        {"Model 40 plus", "", 1},    // prefix on a later row
        {"Nothing like it", "", 0},  // no row contains it
        {"model 40", "ZPL", 0},
        {"model 40", "zpl", 0},  // languages compare without regard to case
        {"model 40", "EPL", 2},  // only other-language rows: the last containing one
        {"", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(select(QString::fromUtf8(c.printerModel), QString::fromUtf8(c.language)), c.row)
            << c.printerModel << " / " << c.language;
}

TEST_F(ModelMenu, SameLanguageBeatsOtherLanguage) {
    catalogue({row("Zevoviv", "ZD420 - EPL"), row("Zevoviv", "ZD420 - ZPL"),
               row("Zevoviv", "ZD420t", "EPL"), row("Zevoviv", "Big ZD420", "EPL")});
    // Order: "Big ZD420"(epl), "ZD420 - EPL"(epl), "ZD420 - ZPL"(zpl), "ZD420t"(epl).
    EXPECT_EQ(select("zd420", "zpl"), 2);  // the one same-language row
    EXPECT_EQ(select("zd420", "epl"), 1);  // prefix with the right language
    EXPECT_EQ(select("zd420", "dpl"), 3);  // no same language: last containing row
    EXPECT_EQ(select("big", "zpl"), 0);    // other language only
}

TEST_F(ModelMenu, EmptyOrMissingCatalogueSelectsNothing) {
    catalogue({row("Rudev", "LP2844")});
    AvailablePrinter p;
    p.Model = "LP2844";
    ASSERT_TRUE(LoadModels(&p, &popup).ok());
    EXPECT_EQ(popup.count(), 0);
    EXPECT_EQ(popup.currentIndex(), -1);

    QFile::remove(dir.filePath("printersDB"));
    popup.addItem("stale");
    EXPECT_EQ(LoadModels(&p, &popup).status, CatalogueResult::Status::NotOpened);
    EXPECT_EQ(popup.count(), 0);
    EXPECT_EQ(popup.currentIndex(), -1);
    EXPECT_EQ(ui.ui.messages, QStringList{"Could Not Open Database"});

    ASSERT_EQ(makeCatalogue(dir.filePath("printersDB"), {}, {}), QString());
    EXPECT_EQ(LoadModels(&p, &popup).status, CatalogueResult::Status::ReadFailed);
    EXPECT_EQ(popup.count(), 0);
    EXPECT_EQ(popup.currentIndex(), -1);
    EXPECT_EQ(ui.ui.messages.size(), 1);
}
