#pragma once
// The command console "Commander": free printer commands typed by an expert,
// sent raw to the queue chosen on the maintenance page with the line end chosen
// after every line; characters that cannot be typed are added by their code.
#include <QByteArray>
#include <QDialog>

class LabelT;
class PushButtonT;
class QComboBox;
class QTextEdit;

class CommandWin : public QDialog {
    Q_OBJECT
public:
    // The one console: made when there is none (with parent as its owner).
    static CommandWin* instance(QWidget* parent = nullptr);
    static bool exists();
    // What the maintenance page's "Send" does once the queue's settings were
    // read: shows the console modally and returns when the person closed it.
    // The console ends with it, so the next one starts empty with "LF".
    static void ShowModal(QWidget* parent);

    LabelT* endLbl = nullptr;
    QComboBox* lineEndPop = nullptr;
    LabelT* insertLbl = nullptr;
    PushButtonT* hexBtn = nullptr;
    PushButtonT* decBtn = nullptr;
    QTextEdit* commandTxt = nullptr;
    PushButtonT* sendBtn = nullptr;

    // Sends the text to ov::win().gport behind the busy sheet; a failed send is
    // told, and the text stays for another try.
    void sendBtn_Action();
    // Ask for a value (charValuePrompt()) and append its bytes / its character
    // at the end of the text; a value that cannot be read appends nothing.
    void hexBtn_Action();
    void decBtn_Action();

    // The text's bytes, each line break a carriage return (0x0D): typed text in
    // UTF-8, added bytes exactly as given.
    QByteArray commandBytes() const;
    // What Send hands to the printer: commandBytes with the chosen line ends.
    QByteArray sentBytes() const;
    // Appends bytes at the end: printable ASCII as text, 0x0D as a line break,
    // every other byte as a marked byte that the editor cannot change.
    void appendBytes(const QByteArray& bytes);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit CommandWin(QWidget* parent);
    bool m_sending = false;
};
