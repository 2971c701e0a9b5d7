#pragma once
// The two set-up questions of the wizard's model page, shown as sheets of the
// main window: which print-head resolution the printer has (reswin) and which
// command language it speaks (langwin). Each writes its answer into
// UtilityMod::printerVars as the choice changes; OK (or Return) closes.
#include <QColor>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The sheet both questions share: a blue heading band, an explanation, a popup
// and OK. Escape does nothing; a window-manager close counts as OK.
class SetupPickerSheet : public QDialog {
    Q_OBJECT
public:
    QWidget* Rectangle2 = nullptr;  // the white panel
    QPushButton* PushButton1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QWidget* Rectangle1 = nullptr;  // the heading band
    QLabel* Label2 = nullptr;
    QWidget* Rectangle3 = nullptr;

    // OK: closes unless the choice is refused.
    virtual void PushButton1_Action();

    // Escape and a close without OK go through OK.
    void reject() override;

protected:
    struct Form {
        QString heading;
        QColor band, bandLine;
        QStringList paragraphs;
        QRect button, text, popup;
    };
    SetupPickerSheet(QWidget* parent, const Form& form);

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint m_buttonGap;  // OK's distance to the bottom-right corner
    int m_textRightGap = 0;
};

// "Select Printer Resolution": one row per entry of DPIOpts (an extra "200"
// before each "203"); every choice stores the resolution in DPI and, alone, in
// DPIOpts (the row "200" stores "203"). OK refuses an empty choice with "You
// must choose a resolution." and otherwise puts "yes" into App::retstr. With no
// usable entry at all nothing is stored and OK closes, keeping DPI.
class reswin : public SetupPickerSheet {
    Q_OBJECT
public:
    // Fills the popup from DPIOpts and selects the first row (storing it).
    explicit reswin(QWidget* parent = nullptr);

    // Shows the question modally over parent (the main window when null) and
    // returns the resolution then in DPI.
    static QString chooseResolution(QWidget* parent = nullptr);

    void Event_Open();
    void PopupMenu1_Change();
    void PushButton1_Action() override;

private:
    bool m_usable = false;
};

// "Select Printer Language": stores "FIN" as it opens, then "FIN", "IPL" or
// "E" for the rows "Direct Protocol / Fingerprint", "IPL" and "ESIM".
class langwin : public SetupPickerSheet {
    Q_OBJECT
public:
    explicit langwin(QWidget* parent = nullptr);

    // Shows the question modally over parent (the main window when null) and
    // returns the language then in Language.
    static QString chooseLanguage(QWidget* parent = nullptr);

    // The language code of a row's text (letter case ignored).
    static QString languageOf(const QString& rowText);

    void Event_Open();
    void PopupMenu1_Change();
};
