#pragma once
// A push button that paints itself: a rounded body (flat or gradient), border,
// one-line label with optional shadow, optional image, pop-up triangle and tab
// underline, with normal, pointer-over, pressed and dimmed looks. Every paint
// goes through an off-screen picture at twice the control's size.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class ButtonBox : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBox(QWidget* parent = nullptr);

    bool appearsDisabled = false;
    QColor backColour = QColor(0x00, 0x00, 0x00);
    QColor borderColour = QColor(0x7D, 0x7D, 0x7D);
    int borderWidth = 1;
    QPixmap buttonImage;
    QString Caption;
    int cornerHeight = 5;
    int cornerWidth = 5;
    QColor downEndColour = QColor(0x78, 0x78, 0x78);
    QColor endColour = QColor(0xEE, 0xEE, 0xEE);
    QColor fillColour = QColor(0xFE, 0xFF, 0xFE);
    bool hasBackColour = true;
    bool hasGradient = true;
    bool hasImage = false;
    QColor highlightColour = QColor(0xE1, 0xE0, 0xE3);
    bool isDefault = false;
    bool isTab = false;
    QColor mouseDownColour = QColor(0x96, 0x96, 0x9F);
    bool mouseIsDown = false;
    bool mouseOver = false;
    QColor overEndColour = QColor(0xAB, 0xAB, 0xAB);
    bool Popup = false;
    bool popupMenu = false;
    int selected = 0;
    bool showsMouseDown = true;
    bool showsMouseOver = true;
    QString text;
    int textAlign = 1;
    QColor textColour = QColor(0x00, 0x00, 0x00);
    QColor textDownColor = QColor(0xFF, 0xFF, 0xFF);
    QString textFont = QStringLiteral("Arial");
    bool textInset = true;
    int textPlacement = 1;
    QColor textRolloverColour = QColor(0x00, 0x00, 0x00);
    double textSize = 12;
    double transparency = 0;
    bool UseDefaultColors = true;
    bool UseDefaultFont = true;
    // The control's index in a control set (-1: not in one).
    int Index = -1;
    bool DoubleBuffer = false;

    // Paints the control into a picture of its own size (what the screen shows).
    QImage render();
    // The off-screen picture of the last paint (twice the control's size).
    const QImage& lastPicture() const { return mLast; }

    void openControl();

signals:
    void Action();
    void MouseDown();
    void MouseEnter();
    void MouseExit();
    void MouseUp();
    void Open();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void paintInto(QPainter& g, int gw, int gh);
    // The defaults the Use* switches ask for, and the caption as the text.
    void settleLook();
    // What the picture at W x H shows depends on: equal keys, equal pictures.
    QByteArray pictureKey(int W, int H) const;
    QImage picture(int W, int H) const;
    bool mPressTaken = false;
    bool mOpened = false;
    QImage mLast;
    QByteArray mLastKey;
};
