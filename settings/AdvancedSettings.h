#pragma once
// "Advanced Settings": the printing defaults of one installed queue (print
// method, darkness, speed, edge sensing, gap, bar offset, presentation and
// cutter, reverse, orientation, dithering, threshold, offsets, margins). It
// edits only UtilityMod::printerVars and reports whether Save closed it; the
// caller writes the PPD and reinstalls the queue.
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

#include "settings/AdvancedSettingsForm.h"

class LabelT;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPainter;
class QPushButton;
class QSlider;
class QToolButton;

// The up and down arrows beside the cutter count; they take no focus.
class UpDownArrows : public QWidget {
public:
    explicit UpDownArrows(QWidget* parent = nullptr);
    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// A control that its window paints (the dark-threshold swatch).
class PaintedCanvas : public QWidget {
public:
    explicit PaintedCanvas(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter& g)> paint;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class advancedSettings : public QDialog {
    Q_OBJECT
public:
    enum class Result { Saved, Cancelled };

    // The open window, or a new one built and filled from the settings when
    // none is open (a closed one is dropped first).
    static advancedSettings* instance(QWidget* parent = nullptr);
    static bool isOpen();
    // Shows the window (a new one) modally over the main window and returns
    // Saved only when Save closed it. A window that could not be filled is not
    // shown: the person is told which setting is missing, and it is Cancelled.
    static Result showModal();

    ~advancedSettings() override;

    Result outcome() const { return m_saved ? Result::Saved : Result::Cancelled; }
    // The setting whose absence stopped the filling (empty: filled).
    QString fillError() const { return m_fillError; }

    // The form as the controls show it now, and the controls set from a form in
    // the filling's order (the change handlers run as they do for the person).
    ov::advanced::AdvancedForm currentForm() const;
    void applyForm(const ov::advanced::AdvancedForm& form);

    // Properties read by Save.
    bool isCustCut = false;
    QString origRot = QStringLiteral("0");
    // The orientation row the filling chose; Save changes the stored
    // orientation only when the person chose another.
    int filledOrientationRow = -1;
    qint64 peelRewSel = 0;

    // Controls, in the order the window makes them.
    QWidget* Rectangle2 = nullptr;
    QPushButton* saveBtn = nullptr;
    QLineEdit* offLeftFld = nullptr;
    LabelT* offDescLbl = nullptr;
    QPushButton* cancelBtn = nullptr;
    LabelT* oriDescLbl = nullptr;
    QComboBox* oriPop = nullptr;
    QComboBox* ditherPop = nullptr;
    LabelT* dithDescLbl = nullptr;
    LabelT* gapLbl = nullptr;
    LabelT* cutterLbl = nullptr;
    UpDownArrows* cutterUpDown = nullptr;
    QComboBox* cutterCombo = nullptr;
    LabelT* barOffLbl = nullptr;
    QSlider* gapSlider = nullptr;
    QComboBox* edgePop = nullptr;
    LabelT* barOffDescLbl = nullptr;
    LabelT* gapDescLbl = nullptr;
    LabelT* EdgeDescLbl = nullptr;
    LabelT* darknessLbl = nullptr;
    LabelT* darkDescLbl = nullptr;
    QSlider* darknessSlider = nullptr;
    LabelT* speedLbl = nullptr;
    LabelT* speedDescLbl = nullptr;
    QSlider* speedSlider = nullptr;
    QComboBox* revPop = nullptr;
    LabelT* revDescLbl = nullptr;
    QSlider* darkThreshSlider = nullptr;
    LabelT* darkThreshDescLbl = nullptr;
    PaintedCanvas* darkThreshCanv = nullptr;
    LabelT* darkThreshLbl = nullptr;
    LabelT* ThermalTransferLbl = nullptr;
    QComboBox* ThermalTransfer = nullptr;
    QPushButton* darkThreshBtn = nullptr;
    QPushButton* barOffBtn = nullptr;
    LabelT* oOPDescLbl = nullptr;
    QCheckBox* oOPCheck = nullptr;
    QLineEdit* PDFVAdjustFld = nullptr;
    LabelT* offDescLbl1 = nullptr;
    LabelT* offDescLbl2 = nullptr;
    QCheckBox* printerSetCheck = nullptr;
    LabelT* printerSetDescLbl = nullptr;
    QSlider* barOffSlider = nullptr;
    QComboBox* presentpop = nullptr;
    LabelT* barOffDescLbl1 = nullptr;
    LabelT* Label14 = nullptr;
    LabelT* offDescLbl3 = nullptr;
    QLineEdit* offTopFld = nullptr;
    LabelT* offDescLbl4 = nullptr;
    QFrame* Line1 = nullptr;
    LabelT* offDescLbl6 = nullptr;
    LabelT* offDescLbl7 = nullptr;
    LabelT* offDescLbl8 = nullptr;
    QComboBox* toppop = nullptr;
    QComboBox* leftpop = nullptr;
    QWidget* Rectangle1 = nullptr;
    LabelT* Label1 = nullptr;
    QWidget* Rectangle3 = nullptr;

    // Handlers.
    void saveBtn_Action();
    void cancelBtn_Action();
    void oriPop_Open();
    void ditherPop_Open();
    void revPop_Open();
    void darkThreshBtn_Open();
    void barOffBtn_Open();
    void cutterUpDown_Up();
    void cutterUpDown_Down();
    void cutterCombo_TextChanged(const QString& text);
    void gapSlider_ValueChanged(int value);
    void edgePop_Change(int row);
    void darknessSlider_ValueChanged(int value);
    void speedSlider_ValueChanged(int value);
    void darkThreshSlider_ValueChanged(int value);
    void darkThreshCanv_Paint(QPainter& g);
    void ThermalTransfer_Change(int row);
    void darkThreshBtn_Action();
    void barOffBtn_Action();
    void barOffSlider_ValueChanged(int value);
    void presentpop_Change(int row);
    void toppop_Change(int row);
    void leftpop_Change(int row);

    // Fills every control and origRot from UtilityMod::printerVars.
    void setadvanced();

public slots:
    // Every close but Save (Cancel, the close box, Escape) is a cancel.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    explicit advancedSettings(QWidget* parent);
    void CreateControls();
    void Event_Open();
    void connectHandlers();

    bool m_saved = false;
    bool m_closed = false;
    QString m_fillError;
    static QPointer<advancedSettings> s_open;
};
