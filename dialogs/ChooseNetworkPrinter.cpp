/*
 * Fills a list with the printers a scan found, through addPrinter for scan records or addRow for
 * plain text rows. On OK it writes the chosen row's address and protocol into the two fields set
 * by setTarget. Rows from addPrinter carry their address and kind as item data, while text rows
 * are split on "|" when chosen; the presence of that item data is what tells the two apart. A
 * double click goes the same way as OK, Cancel closes without writing, and Return and Escape are
 * swallowed so neither closes the list.
 */
#include "dialogs/ChooseNetworkPrinter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "controls/PopupMenus.h"

namespace {

// Item data of a scanned row: its address and kind.
constexpr int kAddressRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;

}  // namespace

choosenetworkprinter::choosenetworkprinter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("choosenetworkprinter"));
    setWindowTitle(QStringLiteral("Untitled"));
    resize(600, 400);
    setMinimumSize(64, 64);
    // Without a parent it stays modeless; with one it blocks only that window and its ancestors.
    if (parent) setWindowModality(Qt::WindowModal);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 20, 553, 63);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral(
        "Choose your network printer from the list below and click OK to enter its address\n"
        "Or choose Cancel to close without choosing a network printer"));

    listprinters = new QListWidget(this);
    listprinters->setObjectName(QStringLiteral("listprinters"));
    listprinters->setGeometry(20, 120, 560, 228);
    listprinters->setSelectionMode(QAbstractItemView::SingleSelection);
    listprinters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(332, 360, 118, 20);
    PushButton2->setAutoDefault(false);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(462, 360, 118, 20);
    PushButton1->setAutoDefault(false);

    connect(listprinters, &QListWidget::itemDoubleClicked, this,
            &choosenetworkprinter::listprinters_DoubleClick);
    connect(PushButton1, &QPushButton::clicked, this, &choosenetworkprinter::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &choosenetworkprinter::PushButton2_Action);
}

void choosenetworkprinter::setTarget(QLineEdit* address, QComboBox* protocol) {
    m_address = address;
    m_protocol = protocol;
}

void choosenetworkprinter::addRow(const QString& text) {
    // Passing the list as parent appends the item at the end, which addPrinter relies on.
    auto* item = new QListWidgetItem(text, listprinters);
    item->setSizeHint(QSize(0, 30));
}

void choosenetworkprinter::addPrinter(const ov::net::ScannedPrinter& printer) {
    addRow(printer.row());
    // addRow has just appended, so the last row is the one for this printer.
    QListWidgetItem* item = listprinters->item(listprinters->count() - 1);
    item->setData(kAddressRole, printer.address);
    item->setData(kKindRole, printer.kindText());
}

void choosenetworkprinter::listprinters_DoubleClick() {
    // Goes through the OK button's click, so a double click writes and closes exactly as OK does.
    PushButton1->click();
}

void choosenetworkprinter::PushButton1_Action() {
    const QList<QListWidgetItem*> chosen = listprinters->selectedItems();
    if (chosen.isEmpty()) {
        accept();
        return;
    }
    const QListWidgetItem* item = chosen.first();
    QString address;
    QString kind;
    // Only rows from addPrinter have this role set; a row from addRow gives an invalid value and
    // falls to parsing its text.
    if (item->data(kAddressRole).isValid()) {
        address = item->data(kAddressRole).toString();
        kind = item->data(kKindRole).toString();
    } else {
        // A row of text: fields cut at every "|", counted from 1.
        const QString text = item->text();
        address = text.section(QLatin1Char('|'), 0, 0).trimmed();
        kind = text.section(QLatin1Char('|'), 2, 2).trimmed();
    }
    // Example: a text row "a | b | jet direct" gives address "a" and kind "jet direct", which
    // matches regardless of case and picks the RAW protocol entry; any other kind, an empty one
    // included, picks the LPR/LPD entry.
    const QString protocol = kind.compare(QLatin1String("JET DIRECT"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("HP Jet Direct - RAW")
                                 : QStringLiteral("TCP-IP LPR/LPD");
    // Either target may be unset or already destroyed; the QPointer then reads null and that field
    // is left alone.
    if (m_address) m_address->setText(address);
    if (m_protocol) UtilityMod::setpopupitem(m_protocol, protocol);
    accept();
}

void choosenetworkprinter::PushButton2_Action() {
    reject();
}

void choosenetworkprinter::keyPressEvent(QKeyEvent* event) {
    // Neither button is the default or the cancel button: Return and Escape
    // press nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // Accepting the event keeps QDialog from rejecting on Escape or pressing a default button
        // on Return.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
