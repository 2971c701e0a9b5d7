// The size and sample-file questions of a test print.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/TestFilePicker.h"
#include "dialogs/TestSizePicker.h"
#include "support/TestEnv.h"

namespace {

// With the flag false no extracted-label row is added, so the two sizes give two rows, each shown
// with " Test Label" after it, and the first row starts selected.
TEST(TestSizePicker, RowsPrintAndKeys) {
    sizeWin w(nullptr, {"4 x 6", "2 x 1"}, false);
    EXPECT_EQ(w.size(), QSize(670, 176));
    ASSERT_EQ(w.sizesPop->count(), 2);
    EXPECT_EQ(w.sizesPop->itemText(0), "4 x 6 Test Label");
    EXPECT_EQ(w.sizesPop->itemText(1), "2 x 1 Test Label");
    EXPECT_EQ(w.sizesPop->currentIndex(), 0);
    EXPECT_EQ(w.Label2->text(), "Select Current Label Size");
    EXPECT_EQ(w.mainLbl->text(),
              "Please select the type of test label you wish to print from the popup and\n"
              "click the print button.");
    EXPECT_TRUE(w.response.isEmpty());
    w.cancelBtn->setVisible(false);
    w.show();
    // Cancel is hidden here, so Escape is ignored: the window stays open and response stays empty.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.sizesPop->setCurrentIndex(1);
    // Return acts as Print, so the window hides and response holds the chosen row's index as text:
    // the second row gives "1".
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.response, "1");

    // A new window starts again at the first row; Cancel answers nothing.
    sizeWin again(nullptr, {"4 x 6", "2 x 1"}, false);
    EXPECT_EQ(again.sizesPop->currentIndex(), 0);
    again.show();
    // Cancel hides the window without writing response, so a caller tells a cancel from a choice
    // by the empty string.
    QTest::mouseClick(again.cancelBtn, Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(again.response.isEmpty());

    // With the flag true, "My Extracted Label" takes index 0 ahead of the given size, so one size
    // gives two rows.
    sizeWin extracted(nullptr, {"4 x 6"}, true);
    EXPECT_EQ(extracted.sizesPop->itemText(0), "My Extracted Label");
    EXPECT_EQ(extracted.sizesPop->count(), 2);
}

TEST(TestFilePicker, BrowsePrintAndCancel) {
    ov::test::ScopedUi ui;
    QTemporaryDir tmp;
    const QString png = tmp.path() + "/label.png";
    ASSERT_TRUE(ov::test::writeFile(png, "png"));

    pdfSelect w(nullptr);
    EXPECT_EQ(w.size(), QSize(528, 146));
    // Cancel starts hidden, which is why the first Escape below changes nothing.
    EXPECT_FALSE(w.cancelBtn->isVisibleTo(&w));
    EXPECT_EQ(w.locFld->placeholderText(), "Click the browse button to select the file.");
    w.show();
    // Print with no file keeps the dialog open and reports through the message channel captured by
    // ScopedUi.
    QTest::keyClick(&w, Qt::Key_Return);  // Print without a file
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui.ui.messages, QStringList({"You must choose a PDF to print"}));
    QTest::keyClick(&w, Qt::Key_Escape);  // no Cancel shown: nothing happens
    EXPECT_TRUE(w.isVisible());

    QString next;
    // Browse asks this hook for a path instead of a real file dialog, and an empty string stands
    // for a cancelled dialog.
    w.openFileDialog = [&](QWidget*) { return next; };
    QTest::mouseClick(w.browseBtn, Qt::LeftButton);  // dialog cancelled
    EXPECT_TRUE(w.locFld->text().isEmpty());
    next = tmp.path() + "/missing.pdf";
    QTest::mouseClick(w.browseBtn, Qt::LeftButton);
    // A path to a file that does not exist is not taken, so chosenFile stays empty.
    EXPECT_TRUE(w.chosenFile.isEmpty());
    next = png;
    QTest::mouseClick(w.browseBtn, Qt::LeftButton);
    // The existing file is accepted even though its name ends in .png.
    EXPECT_EQ(w.chosenFile, png);
    EXPECT_EQ(w.locFld->text(), png);
    QTest::mouseClick(w.printBtn, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);

    pdfSelect m(nullptr);
    // Once Cancel is shown, Escape rejects the dialog.
    m.cancelBtn->setVisible(true);
    m.show();
    QTest::keyClick(&m, Qt::Key_Escape);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.result(), QDialog::Rejected);

    // Resizing keeps the buttons at the foot and widens the text.
    pdfSelect r(nullptr);
    r.show();
    r.resize(700, 200);
    // QRect::bottom is top + height - 1, so 179 means the 20-high button's top sits 40 above the
    // 200 foot, and the label's 660 is the 700 width less 40. Browse keeps the x of 432 it had at
    // the 528 width, so it does not follow the right edge.
    EXPECT_EQ(r.printBtn->geometry().bottom(), 200 - 40 + 19);
    EXPECT_EQ(r.decLbl->width(), 660);
    EXPECT_EQ(r.browseBtn->geometry(), QRect(432, 69, 80, 20));
}

}  // namespace
