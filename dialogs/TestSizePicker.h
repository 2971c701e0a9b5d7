#pragma once
// The size question of a test print: "Select Current Label Size".
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// Lists the queue's label sizes ("<name> Test Label", preceded by "My Extracted
// Label" when the queue extracts its labels) with the first row selected.
// Print puts the selected row index, as decimal text, into response and closes;
// Cancel closes and leaves response empty. Return presses Print; Escape does
// nothing.
class sizeWin : public QDialog {
    Q_OBJECT
public:
    sizeWin(QWidget* parent, const QStringList& sizeNames, bool extrac);

    QString response;

    QWidget* Rectangle1 = nullptr;
    QWidget* Rectangle2 = nullptr;
    QWidget* Rectangle3 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* doneBtn = nullptr;
    QLabel* mainLbl = nullptr;
    QComboBox* sizesPop = nullptr;
    QPushButton* cancelBtn = nullptr;

    void doneBtn_Action();
    void cancelBtn_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Event_Open(const QStringList& sizeNames, bool extrac);
};
