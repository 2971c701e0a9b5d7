#pragma once
// The scanned-printer list: the printers the subnet scan found, one row each;
// OK writes the chosen printer's address into the address field of the page
// that started the scan and selects the matching protocol in its pop-up.
#include <QDialog>
#include <QPointer>

#include "dialogs/NetworkScan.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class choosenetworkprinter : public QDialog {
    Q_OBJECT
public:
    explicit choosenetworkprinter(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QListWidget* listprinters = nullptr;
    QPushButton* PushButton2 = nullptr;  // "Cancel"
    QPushButton* PushButton1 = nullptr;  // "OK"

    // The page that receives the choice: 0 the wizard, 1 the printer selection
    // window (its fields are handed in with setTarget).
    qint64 wind = 0;
    void setTarget(QLineEdit* address, QComboBox* protocol);

    // A row for a scanned printer (its address and kind are taken from the
    // record, never from the row's text).
    void addPrinter(const ov::net::ScannedPrinter& printer);
    // A row of text "address | title | kind".
    void addRow(const QString& text);

    void listprinters_DoubleClick();
    // OK: with a row chosen, writes its address (trimmed) and selects "HP Jet
    // Direct - RAW" for a JET DIRECT row, else "TCP-IP LPR/LPD", stepping through
    // the pop-up's rows; then closes. Without a row it only closes.
    void PushButton1_Action();
    // Cancel: closes; nothing is written.
    void PushButton2_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QLineEdit> m_address;
    QPointer<QComboBox> m_protocol;
};
