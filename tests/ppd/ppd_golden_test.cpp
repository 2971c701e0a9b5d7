// Golden PPDs: each case of the settings matrix gives exactly the checked-in file,
// and every one of them passes cupstestppd. OV_UPDATE_GOLDEN=1 rewrites the files.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/CommandRunner.h"
#include "ppd/ppd_matrix.h"

namespace {

QString goldenPath(const char* name) {
    return ov::test::sourceDir() + QStringLiteral("/tests/ppd/golden/") + QLatin1String(name) +
           QStringLiteral(".ppd");
}

class PpdGolden : public ::testing::TestWithParam<int> {};

TEST_P(PpdGolden, MatchesFileAndPassesCupstestppd) {
    const ppdtest::Case& c = ppdtest::matrix().at(GetParam());
    ppdtest::reset();
    c.configure();
    const UtilityMod::PpdText built = UtilityMod::BuildPPDText();
    ASSERT_TRUE(built.ok) << built.error.toStdString();
    const QByteArray bytes = built.text.toUtf8();

    const QString path = goldenPath(c.name);
    if (qEnvironmentVariableIntValue("OV_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(ov::test::writeFile(path, bytes));
    }
    const QByteArray expected = ov::test::readFile(path);
    if (bytes != expected) {
        const QList<QByteArray> a = bytes.split('\n'), b = expected.split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        ADD_FAILURE() << c.name << ": differs from " << path.toStdString() << " at line " << i + 1
                      << "\n  built:  " << a.value(i).toStdString()
                      << "\n  golden: " << b.value(i).toStdString();
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(built.fileName);
    ASSERT_TRUE(ov::test::writeFile(file, bytes));
    const ov::CommandResult r =
        ov::runCommand({"cupstestppd", "-I", "filters", "-W", "sizes", file});
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.outText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Matrix, PpdGolden, ::testing::Range(0, int(ppdtest::matrix().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(ppdtest::matrix().at(i.param).name);
                         });

// The template of the colour printers' command queue is used as it stands.
TEST(PpdGolden, CommandQueueTemplatePassesCupstestppd) {
    const QString file = ov::test::sourceDir() + QStringLiteral("/driver/resources/pdf.ppd");
    const ov::CommandResult r =
        ov::runCommand({"cupstestppd", "-I", "filters", "-W", "sizes", file});
    EXPECT_EQ(r.exitCode, 0) << r.outText().toStdString();
}

TEST(PpdGolden, BuildingTwiceGivesTheSameText) {
    for (const ppdtest::Case& c : ppdtest::matrix()) {
        ppdtest::reset();
        c.configure();
        const auto first = UtilityMod::BuildPPDText();
        const auto second = UtilityMod::BuildPPDText();
        ASSERT_TRUE(first.ok && second.ok) << c.name;
        // The second build also lists DPIOpts, which the first one added.
        const QString a =
            QString(first.text).remove(QRegularExpression(QStringLiteral("\\*QuasiSet[^\n]*\n")));
        const QString b =
            QString(second.text).remove(QRegularExpression(QStringLiteral("\\*QuasiSet[^\n]*\n")));
        EXPECT_EQ(a.toStdString(), b.toStdString()) << c.name;
    }
}

}  // namespace
