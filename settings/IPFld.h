#pragma once
// The four-part address field of the network settings overlay: four boxes of at
// most three digits each, read back as one dotted text.
#include <QWidget>

class QLabel;
class QLineEdit;

class IPFld : public QWidget {
    Q_OBJECT
public:
    explicit IPFld(QWidget* parent = nullptr);

    // The four boxes joined by "." as typed: "..." when all are empty, "10..0.1"
    // with the second empty, "300" and "010" unchanged. Nothing is checked here.
    QString StringValue() const;

    QLineEdit* OneFld = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TwoFld = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* ThreeFld = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* FourFld = nullptr;
};
