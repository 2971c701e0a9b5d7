/*
 * Builds and runs the test-label size picker. The constructor lays out a white ground, a blue
 * heading band, the Print and Cancel buttons and the popup, then fills the popup through
 * Event_Open. Print writes the popup's current index as decimal text into response and accepts;
 * Cancel rejects and leaves response untouched. The caller reads response after the dialog closes,
 * and what an index means depends on extrac: when it is true, row 0 is the extracted label and the
 * size names start at row 1.
 */
#include "dialogs/TestSizePicker.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "controls/FormControls.h"
#include "controls/Painting.h"

namespace {

using ov::filledRect;

// The form's sizes are points of the window, one logical pixel each, as in
// every other window of the program (a point size would be a third larger).
QFont neue(int size) {
    return ov::controlFont(QStringLiteral("Helvetica Neue"), size);
}

}  // namespace

sizeWin::sizeWin(QWidget* parent, const QStringList& sizeNames, bool extrac) : QDialog(parent) {
    setObjectName(QStringLiteral("sizeWin"));
    setWindowTitle(QStringLiteral("Select Current Label Size"));
    setFixedSize(670, 176);
    if (parent) setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The ground is created before the heading band, so the band, as the later sibling, is drawn
    // over the ground's top 37 pixels.
    Rectangle2 = filledRect(this, QRect(0, 0, 670, 176), QColor(255, 254, 254));
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));

    doneBtn = new QPushButton(QStringLiteral("Print"), Rectangle2);
    doneBtn->setObjectName(QStringLiteral("doneBtn"));
    doneBtn->setGeometry(301, 142, 69, 20);
    doneBtn->setFont(neue(12));
    // As the default button, Print is what Return presses.
    doneBtn->setDefault(true);
    doneBtn->setAutoDefault(true);

    mainLbl = new QLabel(Rectangle2);
    mainLbl->setObjectName(QStringLiteral("mainLbl"));
    mainLbl->setGeometry(17, 47, 630, 50);
    mainLbl->setFont(neue(16));
    mainLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mainLbl->setWordWrap(true);
    mainLbl->setTextFormat(Qt::PlainText);
    mainLbl->setText(
        QStringLiteral(
            "Please select the type of test label you wish to print from the popup and") +
        QLatin1Char('\n') + QStringLiteral("click the print button."));

    sizesPop = new PopupMenu(Rectangle2);
    sizesPop->setObjectName(QStringLiteral("sizesPop"));
    sizesPop->setGeometry(204, 105, 262, 20);
    sizesPop->setFont(neue(0));

    cancelBtn = new QPushButton(QStringLiteral("Cancel"), Rectangle2);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setGeometry(17, 142, 69, 20);
    cancelBtn->setFont(neue(12));
    // Without auto-default, Cancel never becomes the button Return presses, even while it has the
    // focus.
    cancelBtn->setAutoDefault(false);

    // The band sits over the ground's top 37 pixels, so mainLbl begins below it, at y 47.
    Rectangle1 = filledRect(this, QRect(0, 0, 670, 37), QColor(50, 123, 187));
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Label2 = new QLabel(QStringLiteral("Select Current Label Size"), Rectangle1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(15, 8, 637, 23);
    Label2->setFont(neue(18));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setStyleSheet(QStringLiteral("color: rgb(255, 254, 254); background: transparent;"));
    Rectangle3 = filledRect(Rectangle1, QRect(0, 36, 670, 1), QColor(39, 94, 145));
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));

    setTabOrder(doneBtn, sizesPop);
    setTabOrder(sizesPop, cancelBtn);

    connect(doneBtn, &QPushButton::clicked, this, &sizeWin::doneBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &sizeWin::cancelBtn_Action);

    // This runs last because it fills sizesPop, which must already exist.
    Event_Open(sizeNames, extrac);
}

void sizeWin::Event_Open(const QStringList& sizeNames, bool extrac) {
    // Clearing first keeps a repeated call from adding the rows twice.
    sizesPop->clear();
    if (extrac) sizesPop->addItem(QStringLiteral("My Extracted Label"));
    for (const QString& name : sizeNames) sizesPop->addItem(name + QStringLiteral(" Test Label"));
    // Example: extrac true and sizeNames {"2x1"} give the rows "My Extracted Label" and "2x1 Test
    // Label", so choosing the second row yields response "1". With no names and extrac false, the
    // index is -1.
    sizesPop->setCurrentIndex(sizesPop->count() > 0 ? 0 : -1);
}

void sizeWin::doneBtn_Action() {
    response = QString::number(sizesPop->currentIndex());
    accept();
}

void sizeWin::cancelBtn_Action() {
    reject();
}

// QDialog would reject on Escape. Accepting the event and returning keeps the dialog open, so
// Escape leaves response as it is.
void sizeWin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // Escape answers nothing here
        return;
    }
    QDialog::keyPressEvent(event);
}
