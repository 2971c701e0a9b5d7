#pragma once
// The one window through which the program asks a Yes/No question. The question
// and the answer travel through App::retstr: the asker writes the question (an
// empty text asks "Are you sure you want to delete this printer?"), the window
// takes it when it is created (leaving App::retstr empty) and its buttons write
// "yes" or "no" back. A window closed without a button writes nothing, so
// App::retstr stays empty: that is not a "no".
#include <QDialog>
#include <QString>

#include "core/UiHost.h"

class QLabel;
class QPushButton;

class answerwin : public QDialog {
    Q_OBJECT
public:
    explicit answerwin(QWidget* parent = nullptr);

    QWidget* Rectangle2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Yes", the default button
    QPushButton* PushButton2 = nullptr;  // "No"
    QWidget* Rectangle1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Rectangle3 = nullptr;

    void Rectangle2_Open();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the window tall enough for the whole question, whatever its length.
    void fitQuestion();
    // Fits the heading into its band.
    void fitHeader();
    int m_questionExtra = 0;  // the question's height beyond the design's
};

// Asks question (empty: the standard deletion question) modally and reads
// App::retstr afterwards: "no" (in any case) is No, "yes" is Yes, and what a
// window closed without a button leaves (the empty text) is Closed. The
// captions replace "Yes" and "No" when given.
ov::Answer askYesNo(QWidget* parent, const QString& question,
                    const QString& yesCaption = QString(), const QString& noCaption = QString());
