#pragma once
// The label-size editor of an installed queue (editSizesWin): adds catalogue
// sizes of the edition's make or typed sizes, removes sizes and chooses the
// default, working on UtilityMod::sizes, defaultSizes and defaultSizeIndex at
// once. Done hands the rows to the list the caller gave; leaving any other way
// (Cancel, the close box, Escape) reports cancelled and the caller rewrites
// nothing.
#include <QDialog>
#include <QTreeWidget>

#include "dialogs/LabelSizeEditorList.h"

class QAbstractItemModel;
class QPainter;
class QRect;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ov {
// The background of a cell of a four-column size list: even rows on a light
// grey; the "Default" column (3) parted from the name by a faint dark line and
// a light one.
void paintSizeCellBackground(QPainter& g, const QRect& cell, int row, int column);
}  // namespace ov

// The four-column size list: Backspace removes the selected row; while a row is
// selected every other key is swallowed.
class SizesListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit SizesListBox(QWidget* parent = nullptr);

signals:
    void backspaceOnRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class editSizesWin : public QDialog {
    Q_OBJECT
public:
    // mainSizesList: the main window's label-size list (four columns), which
    // Done fills with a copy of the rows; may be null.
    explicit editSizesWin(QWidget* parent = nullptr, QAbstractItemModel* mainSizesList = nullptr);

    // Opens the editor modally over parent (the main window when null) after
    // filling it from the module lists, and waits. True when it closed through
    // Done; false when cancelled (the caller then rewrites nothing).
    static bool editSizes(QAbstractItemModel* mainSizesList, QWidget* parent = nullptr);

    // Sets the rows and popup up from the module lists: the queue's sizes, the
    // default mark, the catalogue sizes not yet listed (rebuilt for the edition),
    // then selects the popup's first row.
    void fill();
    // As fill, with the catalogue rebuilt by rebuildOffered (tests).
    void fill(const std::function<void()>& rebuildOffered);

    // True once the window closed any other way than Done.
    bool cancelled() const { return m_cancelled; }
    // The rows without widgets.
    const ov::SizeEditList& rows() const { return m_list; }

    QComboBox* sizesPop = nullptr;
    QPushButton* sizeAddBtn = nullptr;
    QLineEdit* widTxt = nullptr;
    QLineEdit* heiTxt = nullptr;
    QLineEdit* sizNameFld = nullptr;
    QComboBox* measPop = nullptr;
    QPushButton* sizeCancelBtn = nullptr;
    QLabel* labelSizeListLbl = nullptr;
    SizesListBox* sizesLst = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* defLblSizBtn = nullptr;
    QPushButton* custsizebut = nullptr;
    QLabel* sizeDesclbl = nullptr;
    QPushButton* doneBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    QPushButton* remLblSizBtn = nullptr;

    // The two descriptions of sizeDesclbl.
    static QString catalogueDescription();
    static QString customDescription();

    // True while the left area takes a typed size.
    bool inCustomEntry() const;

    void measPop_Change();
    void sizesPop_Change();
    void custsizebut_Action();
    void sizeAddBtn_Action();
    void sizeCancelBtn_Action();
    void remLblSizBtn_Action();
    void defLblSizBtn_Action();
    void doneBtn_Action();
    void cancelBtn_Action();

    // The close box, Escape and a window-manager close act as Cancel.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showCustomEntry(bool custom);
    void backToCatalogue();
    void refillPopup(int select);
    void syncRows();
    void removeRow(int row);

    ov::SizeEditList m_list;
    QAbstractItemModel* m_mainList = nullptr;
    bool m_cancelled = false;
};
