// Settings -> PPD -> read back -> PPD -> read back -> PPD: from the second build
// on the PPD stays the same, and the settings, the label sizes and the default
// size come back as they were, for every case of the PPD matrix and for values
// that could break a PPD line.
#include <gtest/gtest.h>
#include <QDir>
#include <QMap>

#include <cmath>
#include <tuple>

#include "core/InstallPaths.h"
#include "ppd/QueueOptionsReader.h"
#include "ppd/ppd_matrix.h"

namespace {

// A comparable picture of the global state. It holds the settings under lower-case keys, since
// keys ignore case, and for each size its name, its width and height in hundredths of a
// millimetre, its kind and its keyword.
struct Snapshot {
    QMap<QString, QString> vars;  // key (lower case) -> value as text
    QList<std::tuple<QString, qint64, qint64, qint64, QString>> sizes;
    int defaultIndex = -1;
};

Snapshot snap() {
    Snapshot s;
    const auto& v = UtilityMod::printerVars;
    for (int i = 0; i < v.Count(); ++i) s.vars.insert(v.Key(i).toLower(), v.ValueAt(i)->toText());
    // Rounding mm * 100 to a whole number keeps floating-point differences below a hundredth of a
    // millimetre from failing the comparison.
    for (const auto& z : UtilityMod::sizes)
        s.sizes.append({z->Name, qint64(std::llround(z->WidthMM() * 100)),
                        qint64(std::llround(z->HeightMM() * 100)), z->continuous,
                        z->InternalName()});
    s.defaultIndex = UtilityMod::defaultSizeIndex;
    return s;
}

// Checks every setting of before against after, so keys added by a read are allowed, while the
// sizes and the default index must match exactly.
void expectSettingsKept(const Snapshot& before, const Snapshot& after, const char* name) {
    for (auto it = before.vars.cbegin(); it != before.vars.cend(); ++it)
        EXPECT_EQ(after.vars.value(it.key()).toStdString(), it.value().toStdString())
            << name << ": " << it.key().toStdString();
    EXPECT_EQ(after.sizes, before.sizes) << name;
    EXPECT_EQ(after.defaultIndex, before.defaultIndex) << name;
}

// Builds, reads back, builds and reads again, then builds a third time. The second and third texts
// must match, while the first may differ from them, and each read must restore the original
// settings, sizes and default.
void roundTrip(const char* name) {
    const Snapshot original = snap();
    const auto first = UtilityMod::BuildPPDText();
    // An ASSERT failure returns only from roundTrip, so a failing matrix case is reported and the
    // loop goes on with the next one.
    ASSERT_TRUE(first.ok) << name << ": " << first.error.toStdString();
    ASSERT_EQ(UtilityMod::readPrinterOptionsText(first.text, false), 0);
    const Snapshot read1 = snap();
    expectSettingsKept(original, read1, name);

    const auto second = UtilityMod::BuildPPDText();
    ASSERT_TRUE(second.ok) << name << ": " << second.error.toStdString();
    ASSERT_EQ(UtilityMod::readPrinterOptionsText(second.text, false), 0);
    const Snapshot read2 = snap();
    const auto third = UtilityMod::BuildPPDText();
    ASSERT_TRUE(third.ok) << name;
    EXPECT_EQ(second.text.toStdString(), third.text.toStdString()) << name;
    // Here the keys are compared both ways, so the second read must yield exactly the keys and
    // values of the first.
    EXPECT_EQ(read2.vars, read1.vars) << name;
    expectSettingsKept(original, read2, name);
}

TEST(QueueOptionsRoundTrip, EveryMatrixCaseComesBackUnchanged) {
    // reset before configure keeps each matrix case from inheriting settings or sizes from the
    // case before.
    for (const ppdtest::Case& c : ppdtest::matrix()) {
        ppdtest::reset();
        c.configure();
        roundTrip(c.name);
    }
}

TEST(QueueOptionsRoundTrip, CrLfAndCrFilesReadLikeLfFiles) {
    ppdtest::reset();
    ppdtest::matrix()[2].configure();  // media: several groups, default size 1
    const Snapshot original = snap();
    const QString text = UtilityMod::BuildPPDText().text;
    // Every LF is replaced first by CRLF, then by a bare CR. Each text is read from a reset state
    // and checked against the snapshot taken before building.
    for (const QString& ending : {QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        ppdtest::reset();
        ASSERT_EQ(UtilityMod::readPrinterOptionsText(
                      QString(text).replace(QLatin1String("\n"), ending), false),
                  0);
        expectSettingsKept(original, snap(), "line ends");
    }
}

// Values holding quotes, semicolons, equals signs, line breaks, @! sequences and percent signs
// must be written as they are and add no line. The built text must have exactly one *cupsFilter
// line, no APRemoteQueueID, and no line starting with @! or e@!.
TEST(QueueOptionsRoundTrip, ValuesThatCouldBreakALineSurviveIntact) {
    ppdtest::reset();
    const QString tricky = QStringLiteral("a\"b;c=d\r\ne@!!isShared\n@!FILTERLOC %%41 100%");
    ppdtest::set("Location", tricky);
    ppdtest::set("Address", QStringLiteral("x;Name=Evil;"));
    ppdtest::set("Model", QStringLiteral("ZX@!MAKE 420"));
    ppdtest::set("extracTop", QStringLiteral("@!SIZES1"));
    UtilityMod::sizes.append(ppdtest::inches(QStringLiteral("Box @!SIZES1  1/2 x 2, def"), 0.5, 2));
    const auto built = UtilityMod::BuildPPDText();
    ASSERT_TRUE(built.ok) << built.error.toStdString();
    // No line was added: one filter line, no shared-queue lines, the values as written.
    EXPECT_EQ(built.text.count(QLatin1String("\n*cupsFilter")), 1);
    EXPECT_FALSE(built.text.contains(QLatin1String("APRemoteQueueID")));
    EXPECT_TRUE(
        built.text.contains(QLatin1String("*NickName: \"Ostrevane Zevoviv ZX@!MAKE 420\"\n")));
    EXPECT_TRUE(built.text.contains(QLatin1String("*osvExtracTop: \"@!SIZES1\"\n")));
    EXPECT_TRUE(built.text.contains(QLatin1String("/Box @!SIZES1  1/2 x 2, def:")));
    for (const QString& line : built.text.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.startsWith(QLatin1String("e@!")) || line.startsWith(QLatin1String("@!")))
            << line.toStdString();
    // After the round trip Location comes back exactly, and a size name containing def does not
    // act as the default mark.
    roundTrip("tricky values");
    EXPECT_EQ(UtilityMod::printerVars.textOr(QStringLiteral("Location")), tricky);
    // The name holding "def" is not the default: the first size still is.
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
}

// The same round trip, this time through MakePPD and the queue's file. The path is stored in
// PPDLoc, the third write must equal the second byte for byte, and reading must never show a
// message.
TEST(QueueOptionsRoundTrip, ThroughTheQueuesFile) {
    ov::test::TempRoot root;
    ov::test::ScopedUi ui;
    ppdtest::reset();
    ppdtest::matrix()[5].configure();  // extraction
    ASSERT_TRUE(QDir().mkpath(ov::paths().ppdDir()));
    const Snapshot original = snap();
    QString why;
    QByteArray previous;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(UtilityMod::MakePPD(&why)) << why.toStdString();
        const QString path = UtilityMod::printerVars.textOr(QStringLiteral("PPDLoc"));
        EXPECT_EQ(path, ov::paths().ppdDir() + QStringLiteral("/ShopLabels.PPD"));
        const QByteArray written = ov::test::readFile(path);
        if (round == 2) {
            EXPECT_EQ(written, previous);
        }
        previous = written;
        ppdtest::reset();  // another queue was looked at in between
        // defHeat is set to another value before each read, and the check below shows that the
        // read replaces it with the file's value.
        UtilityMod::printerVars.setValue(QStringLiteral("defHeat"), QStringLiteral("14"));
        ASSERT_EQ(UtilityMod::getprinteroptions(QStringLiteral("ShopLabels"), QString(), false), 0);
        expectSettingsKept(original, snap(), "file");
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

}  // namespace
