#pragma once
// The one window through which the program asks a Yes/No question. The question
// and the answer travel through App::retstr: the asker writes the question (an
// empty text asks "Are you sure you want to delete this printer?"), the window
// takes it when it is created and writes "yes" or "no" back before it closes.
#include <QDialog>
#include <QString>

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

    // Closing the window without an answer counts as "no".
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_answered = false;
};

// Asks question (empty: the standard deletion question) modally; true only for
// "Yes". Closing the window without an answer is "no". The captions replace
// "Yes" and "No" when given.
bool askYesNo(QWidget* parent, const QString& question, const QString& yesCaption = QString(),
              const QString& noCaption = QString());
