// The catalogue built into the resources folder, read for this build's edition.
#include <gtest/gtest.h>
#include <QFileInfo>

#include "catalogue/Catalogue.h"
#include "core/AppState.h"
#include "tests/support/TestEnv.h"

using namespace UtilityMod;

// Reads the catalogue built into the resources folder for this build's edition through
// GetPrinterModels and checks the order and contents of printerModels. Catalogue models come
// first: each has make equal to driverType, a language and the listed option columns, and they are
// sorted by UTF-8 bytes. The first model with no language whose name starts with "Other " ends
// that run, and every model after it is a generic "Other ..." entry. The file's bytes are compared
// before and after, so reading must leave it unchanged.
TEST(CatalogueBuilt, ModelsOfTheDefaultEdition) {
    ov::test::ScopedUi ui;
    App::resetForTests();
    App::driverType = App::edition();
    ASSERT_TRUE(QFileInfo(catalogueFile()).isFile()) << catalogueFile().toStdString();
    // The catalogue's bytes are kept here so that the end of the test can check that reading did
    // not change the file.
    const QByteArray before = ov::test::readFile(catalogueFile());

    const CatalogueResult r = GetPrinterModels();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(ui.ui.messages.isEmpty());
    ASSERT_FALSE(printerModels.isEmpty());

    // Catalogue models in byte order, then the generic models, then "Other POS Printer".
    QStringList catalogueNames;
    int i = 0;
    for (; i < printerModels.size(); ++i) {
        const PrinterModelRef& m = printerModels[i];
        // The first model with no language whose name starts with "Other " ends the catalogue run;
        // the second loop carries on from the same index.
        if (m->language.isEmpty() && m->Model.startsWith("Other ")) break;
        EXPECT_EQ(m->options.value("make"), App::driverType);
        EXPECT_EQ(m->options.value("model"), m->Model);
        EXPECT_FALSE(m->language.isEmpty()) << m->Model.toStdString();
        for (const char* column : {"cupsModel", "resolution", "headwidth", "defTemp", "type"})
            EXPECT_TRUE(m->options.contains(column)) << column;
        catalogueNames << m->Model;
    }
    QStringList sorted = catalogueNames;
    // Comparing UTF-8 bytes rather than QString order checks the byte order the catalogue models
    // are expected in.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    EXPECT_EQ(catalogueNames, sorted);
    EXPECT_FALSE(catalogueNames.contains("Other POS Printer", Qt::CaseInsensitive));
    // Each remaining model must be generic: an "Other " name, and no language except on "Other POS
    // Printer".
    for (; i < printerModels.size(); ++i) {
        EXPECT_TRUE(printerModels[i]->Model.startsWith("Other ")) << i;
        EXPECT_TRUE(printerModels[i]->language.isEmpty() ||
                    printerModels[i]->Model == QLatin1String("Other POS Printer"));
    }
    // Only the Zevoviv edition's block is known here: it ends with "Other Zevoviv Printer"
    // followed by "Other POS Printer".
    if (App::edition() == QLatin1String("Zevoviv")) {
        EXPECT_TRUE(catalogueNames.contains("9416 203 dpi"));
        EXPECT_EQ(printerModels[printerModels.size() - 2]->Model,
                  QStringLiteral("Other Zevoviv Printer"));
        EXPECT_EQ(printerModels.last()->Model, QStringLiteral("Other POS Printer"));
    }
    EXPECT_EQ(ov::test::readFile(catalogueFile()), before);
    printerModels.clear();
    App::resetForTests();
}
