// The resolution and language questions of the wizard's model page, and the
// "Ascii Value" prompt of the command console.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "core/AppState.h"
#include "dialogs/CharacterValuePrompt.h"
#include "dialogs/ResolutionLanguagePickers.h"
#include "ppd/PrinterVars.h"
#include "support/TestEnv.h"

namespace {

using UtilityMod::printerVars;

QStringList rows(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

QString dpi() {
    return printerVars.textOr("DPI", "<none>");
}
QString dpiOpts() {
    return printerVars.textOr("DPIOpts", "<none>");
}

class Pickers : public ::testing::Test {
protected:
    // Clearing printerVars and App::retstr keeps one test's answers out of the next.
    void SetUp() override {
        printerVars.clear();
        App::retstr.clear();
    }
    void TearDown() override { printerVars.clear(); }
    ov::test::ScopedUi ui;
};

// Options are split on commas and kept as written, with no trimming. An empty piece becomes an
// empty row. A "203" entry gets an extra "200" row just before it, e.g. "300,203" gives 300, 200,
// 203. Building the window stores the first listed option, not the first row.
TEST_F(Pickers, ResolutionRowsAndWhatEachStores) {
    struct Case {
        const char* opts;
        QStringList rows;
        const char* atOnce;  // DPI and DPIOpts before any choice
        int choose;          // then this row is chosen
        const char* chosen;  // and stored
    } cases[] = {
        {"203,300,600", {"200", "203", "300", "600"}, "203", 3, "600"},
        {"300,600", {"300", "600"}, "300", 1, "600"},
        {"203,300", {"200", "203", "300"}, "203", 1, "203"},
        {"300,203", {"300", "200", "203"}, "300", 1, "203"},
        {" 300,300 600", {" 300", "300 600"}, " 300", 1, "300 600"},
        {"203,,300,", {"200", "203", "", "300", ""}, "203", 2, ""},
    };
    for (const Case& c : cases) {
        // DPI starts at 999 to show that building the window overwrites it.
        printerVars.setValue("DPI", "999");
        printerVars.setValue("DPIOpts", QString::fromUtf8(c.opts));
        reswin w;
        EXPECT_EQ(rows(w.PopupMenu1), c.rows) << c.opts;
        EXPECT_EQ(w.PopupMenu1->currentIndex(), 0) << c.opts;
        EXPECT_EQ(dpi(), c.atOnce) << c.opts;
        EXPECT_EQ(dpiOpts(), c.atOnce) << c.opts;
        w.PopupMenu1->setCurrentIndex(c.choose);
        EXPECT_EQ(dpi(), c.chosen) << c.opts;
        EXPECT_EQ(dpiOpts(), c.chosen) << c.opts;
    }
}

TEST_F(Pickers, ResolutionOkRefusesAnEmptyChoice) {
    printerVars.setValue("DPIOpts", "203,,300");
    reswin w;
    EXPECT_EQ(w.size(), QSize(670, 250));
    EXPECT_EQ(w.Label2->text(), "Select Printer Resolution");
    EXPECT_TRUE(w.StaticText1->text().startsWith(
        "This model printer comes in different resolutions. \n\nPlease check"));
    EXPECT_TRUE(w.StaticText1->text().endsWith("choose another resolution."));
    EXPECT_TRUE(w.PushButton1->isDefault());
    w.show();
    EXPECT_TRUE(w.grab().save(apptest::screenshotDir() + "/resolution_picker.png"));
    // In "203,,300" the rows are 200, 203, "" and 300, so row 2 is the empty one.
    w.PopupMenu1->setCurrentIndex(2);
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui.ui.messages, QStringList({"You must choose a resolution."}));
    EXPECT_TRUE(App::retstr.isEmpty());
    // Escape does nothing; a window-manager close goes through OK and is refused too.
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui.ui.messages.size(), 2);
    w.PopupMenu1->setCurrentIndex(3);
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(App::retstr, "yes");
    EXPECT_EQ(dpi(), "300");
    EXPECT_EQ(dpiOpts(), "300");

    // Resizing: the bands stretch, OK keeps to the corner, the popup stays.
    reswin r;
    r.show();
    r.resize(800, 300);
    EXPECT_EQ(r.Rectangle1->width(), 800);
    EXPECT_EQ(r.Rectangle2->size(), QSize(800, 300));
    EXPECT_EQ(r.StaticText1->width(), 760);
    EXPECT_EQ(r.PushButton1->pos(), QPoint(682, 260));
    EXPECT_EQ(r.PopupMenu1->pos(), QPoint(203, 180));
}

TEST_F(Pickers, ResolutionWithoutAUsableEntryKeepsDpiAndCloses) {
    // The casts give every element of the braced list the type const char*, so the list has one
    // element type. nullptr alone has its own type.
    for (const char* opts :
         {static_cast<const char*>(""), ",", static_cast<const char*>(nullptr)}) {
        printerVars.clear();
        printerVars.setValue("DPI", "300");
        if (opts) printerVars.setValue("DPIOpts", opts);
        reswin w;
        w.show();
        EXPECT_EQ(dpi(), "300");
        QTest::mouseClick(w.PushButton1, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible()) << (opts ? opts : "missing");
        EXPECT_EQ(dpi(), "300");
        // The option text is left as it was. A missing key stays missing.
        EXPECT_EQ(dpiOpts(), opts ? QString(opts) : QString("<none>"));
    }
    EXPECT_TRUE(ui.ui.messages.isEmpty());
}

TEST_F(Pickers, ResolutionAnswersTheModelPage) {
    printerVars.setValue("DPIOpts", "203,300,600");
    // The zero-delay timer fires inside chooseResolution's modal loop, once the window is active.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<reswin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // Rows are 200, 203, 300 and 600, so row 2 is "300".
        w->PopupMenu1->setCurrentIndex(2);
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(reswin::chooseResolution(), "300");
    EXPECT_EQ(dpiOpts(), "300");
    EXPECT_EQ(App::retstr, "yes");
}

// Building the window always stores "FIN", whatever Language held before: "E" in round 0 and "IPL"
// in round 1. Row 0 stores FIN, row 1 IPL and row 2 E.
TEST_F(Pickers, LanguageStoresFinOnEveryOpening) {
    struct Step {
        int row;
        const char* stored;
    } steps[] = {{2, "E"}, {0, "FIN"}, {1, "IPL"}, {2, "E"}};
    for (int round = 0; round < 2; ++round) {
        printerVars.setValue("Language", round ? "IPL" : "E");
        langwin w;
        EXPECT_EQ(rows(w.PopupMenu1),
                  QStringList({"Direct Protocol / Fingerprint", "IPL", "ESIM"}));
        EXPECT_EQ(w.PopupMenu1->currentIndex(), 0);
        EXPECT_EQ(printerVars.textOr("Language"), "FIN");
        for (const Step& s : steps) {
            w.PopupMenu1->setCurrentIndex(s.row);
            EXPECT_EQ(printerVars.textOr("Language"), s.stored);
        }
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
        // The last choice made before Return, row 2, is what remains stored.
        EXPECT_EQ(printerVars.textOr("Language"), "E");
    }
    // The match ignores case, and any other text falls back to "FIN".
    EXPECT_EQ(langwin::languageOf("esim"), "E");
    EXPECT_EQ(langwin::languageOf("Ipl"), "IPL");
    EXPECT_EQ(langwin::languageOf("anything"), "FIN");

    langwin shot;
    EXPECT_EQ(shot.Label2->text(), "Select Printer Language");
    EXPECT_EQ(shot.PushButton1->geometry(), QRect(561, 210, 69, 20));
    shot.show();
    EXPECT_TRUE(shot.grab().save(apptest::screenshotDir() + "/language_picker.png"));

    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<langwin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->PopupMenu1->setCurrentIndex(1);
        w->PushButton1->click();
    });
    EXPECT_EQ(langwin::chooseLanguage(), "IPL");
}

TEST_F(Pickers, AsciiValuePrompt) {
    {
        AddCharWin w;
        EXPECT_EQ(w.windowTitle(), "Ascii Value");
        EXPECT_EQ(w.width(), 348);
        EXPECT_EQ(w.Label1->text(), "ASCII Value:");
        EXPECT_EQ(w.doneBtn->text(), "Ok");
        EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
        w.show();
        // Leading and trailing spaces are typed to show they survive into Value.
        QTest::keyClicks(w.valueTxt, " 1B ");
        EXPECT_TRUE(w.grab().save(apptest::screenshotDir() + "/ascii_value_prompt.png"));
        // Return and Escape press nothing.
        QTest::keyClick(w.valueTxt, Qt::Key_Return);
        QTest::keyClick(w.valueTxt, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.Value.isEmpty());
        // "Ok" hides the window (the caller closes it) and keeps the text as typed.
        QTest::mouseClick(w.doneBtn, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Value, " 1B ");
    }
    {
        AddCharWin w;
        w.show();
        QTest::keyClicks(w.valueTxt, "65");
        w.close();  // the close box
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.Value.isEmpty());
        // Closing with the close box leaves Value empty and answered() false, even though text was
        // typed.
        EXPECT_FALSE(w.answered());
    }
    {
        AddCharWin w;  // "Ok" on an empty field is an answer too
        w.show();
        w.doneBtn->click();
        EXPECT_TRUE(w.answered());
        EXPECT_EQ(w.Value, "");
    }
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<AddCharWin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w->valueTxt, "13abc");
        w->doneBtn->click();
    });
    // ask returns the typed text when Ok is pressed.
    EXPECT_EQ(AddCharWin::ask(), std::optional<QString>("13abc"));
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<AddCharWin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w->valueTxt, "13");
        w->close();
    });
    // ask returns nullopt when the window is closed without Ok.
    EXPECT_EQ(AddCharWin::ask(), std::nullopt);
}

}  // namespace
