// The scanned-printer list on its own: its form, what OK writes for each kind of
// row, and what leaves the receiving page alone.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialogs/ChooseNetworkPrinter.h"

namespace {

struct Receiver {
    QWidget page;
    QLineEdit* address = new QLineEdit("10.9.9.9", &page);
    QComboBox* protocol = new QComboBox(&page);
    QStringList changes;
    Receiver() {
        protocol->addItems(
            {"HP Jet Direct - RAW", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD", "SMB"});
        // The index is set before the connect, so the starting choice of "SMB" is never recorded
        // and `changes` begins empty.
        protocol->setCurrentIndex(3);
        // `&page` is the connection's context object, so the lambda cannot run once the page is
        // destroyed.
        QObject::connect(protocol, &QComboBox::currentIndexChanged, &page,
                         [this] { changes << protocol->currentText(); });
    }
};

TEST(ScannedPrinterList, Form) {
    choosenetworkprinter w;
    EXPECT_EQ(w.windowTitle(), "Untitled");
    EXPECT_EQ(w.size(), QSize(600, 400));
    EXPECT_EQ(w.minimumSize(), QSize(64, 64));
    // `wind` starts at 0 on a new dialog; the last test sets it to 1.
    EXPECT_EQ(w.wind, 0);
    EXPECT_EQ(w.Label1->geometry(), QRect(20, 20, 553, 63));
    EXPECT_EQ(w.Label1->text(),
              "Choose your network printer from the list below and click OK to enter its "
              "address\nOr choose Cancel to close without choosing a network printer");
    EXPECT_EQ(w.listprinters->geometry(), QRect(20, 120, 560, 228));
    EXPECT_EQ(w.listprinters->count(), 0);
    EXPECT_EQ(w.listprinters->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(w.PushButton2->geometry(), QRect(332, 360, 118, 20));
    EXPECT_EQ(w.PushButton2->text(), "Cancel");
    EXPECT_EQ(w.PushButton1->geometry(), QRect(462, 360, 118, 20));
    EXPECT_EQ(w.PushButton1->text(), "OK");
    // Neither button is default or auto-default, which is why Return below presses nothing.
    EXPECT_FALSE(w.PushButton1->isDefault() || w.PushButton1->autoDefault());
    EXPECT_FALSE(w.PushButton2->isDefault() || w.PushButton2->autoDefault());

    // Return and Escape press neither button.
    w.show();
    // Escape does not hide the dialog either, so the window is still visible after both keys.
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
}

TEST(ScannedPrinterList, OkWritesAddressAndProtocol) {
    // The single scanned record. The empty-row case lists it through `addPrinter` rather than as
    // text.
    ov::net::ScannedPrinter raw{"192.168.1.7", "rudev zt410", ov::net::ScanKind::JetDirect};
    const struct {
        QString row;  // empty: the scanned record above
        QString address, protocol;
    } cases[] = {
        {"", "192.168.1.7", "HP Jet Direct - RAW"},
        {"10.0.0.5 | rudev | JET DIRECT", "10.0.0.5", "HP Jet Direct - RAW"},
        {"10.0.0.5 | rudev | jet direct ", "10.0.0.5", "HP Jet Direct - RAW"},
        {"10.0.0.6 | rudev | LPR", "10.0.0.6", "TCP-IP LPR/LPD"},
        {"10.0.0.7 | a | b | JET DIRECT", "10.0.0.7", "TCP-IP LPR/LPD"},  // third field is "b"
        {"no bars at all", "no bars at all", "TCP-IP LPR/LPD"},
        {" ", "", "TCP-IP LPR/LPD"},
    };
    // Each case gets a fresh `Receiver` and dialog, so `changes` and the target widgets start the
    // same every time.
    for (const auto& c : cases) {
        Receiver r;
        choosenetworkprinter w;
        w.setTarget(r.address, r.protocol);
        if (c.row.isEmpty())
            w.addPrinter(raw);
        else
            w.addRow(c.row);
        w.show();
        // A row must be current before OK; the next test shows OK without a row leaves the page
        // alone.
        w.listprinters->setCurrentRow(0);
        w.PushButton1->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(r.address->text(), c.address) << qPrintable(c.row);
        EXPECT_EQ(r.protocol->currentText(), c.protocol) << qPrintable(c.row);
        // Stepped from the first row: the handler saw every row passed.
        QStringList expected{"HP Jet Direct - RAW"};
        // The combo starts on "SMB" (3) and is first set to index 0, then stepped up one at a
        // time. For "TCP-IP LPR/LPD" (index 2) the handler sees RAW, IPP, then LPR. For RAW it
        // sees only RAW.
        if (c.protocol != expected.first())
            expected << "IPP-Internet Printing Protocol"
                     << "TCP-IP LPR/LPD";
        EXPECT_EQ(r.changes, expected) << qPrintable(c.row);
    }
}

// One `Receiver` is shared by both dialogs, so the final checks cover OK with no row and Cancel
// with a row together.
TEST(ScannedPrinterList, NoChoiceOrCancelChangesNothing) {
    Receiver r;
    {
        choosenetworkprinter w;
        w.setTarget(r.address, r.protocol);
        w.addRow("10.0.0.5 | rudev | LPR");
        w.show();
        // With no current row, OK still hides the dialog; only the target stays as it was.
        w.PushButton1->click();  // no row chosen
        EXPECT_FALSE(w.isVisible());
    }
    {
        choosenetworkprinter w;
        w.setTarget(r.address, r.protocol);
        w.addRow("10.0.0.5 | rudev | LPR");
        w.show();
        w.listprinters->setCurrentRow(0);
        w.PushButton2->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(r.address->text(), "10.9.9.9");
    EXPECT_EQ(r.protocol->currentText(), "SMB");
    EXPECT_TRUE(r.changes.isEmpty());
}

TEST(ScannedPrinterList, OnlyTheHandedInPageChanges) {
    Receiver wizard, selection;
    choosenetworkprinter w;
    w.wind = 1;
    w.setTarget(selection.address, selection.protocol);
    w.addPrinter({"192.168.1.9", "", ov::net::ScanKind::Lpr});
    w.show();
    w.listprinters->setCurrentRow(0);
    // Calling the double-click handler directly acts like OK: it writes the row and closes.
    w.listprinters_DoubleClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(selection.address->text(), "192.168.1.9");
    EXPECT_EQ(selection.protocol->currentText(), "TCP-IP LPR/LPD");
    EXPECT_EQ(wizard.address->text(), "10.9.9.9");
    EXPECT_EQ(wizard.protocol->currentText(), "SMB");

    // A page that went away while the list was open is left alone.
    auto* gone = new Receiver;
    choosenetworkprinter w2;
    w2.setTarget(gone->address, gone->protocol);
    w2.addPrinter({"192.168.1.9", "", ov::net::ScanKind::Lpr});
    w2.show();
    delete gone;
    w2.listprinters->setCurrentRow(0);
    w2.PushButton1->click();
    EXPECT_FALSE(w2.isVisible());
}

}  // namespace
