#pragma once
// The "Preferences" window: the proxy settings (address, port, user name,
// password), a connection test through the values as typed, and OK that stores
// them and writes the preferences file.
#include <QDialog>
#include <QPointer>
#include <QUrl>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Preferences : public QDialog {
    Q_OBJECT
public:
    explicit Preferences(QWidget* parent = nullptr);
    ~Preferences() override;

    // The one window: the open one, or a new one (destroyed when it closes).
    static Preferences* shared(QWidget* parent = nullptr);
    // Shows the shared window modally; returns when it has closed.
    static void showModal(QWidget* parent = nullptr);

    // The page fetched by the connection test (the registration server's
    // "/connection.html"), and how long the test waits for it.
    static QUrl connectionTestUrl();
    static void setConnectionTestUrl(const QUrl& url);
    static int connectionTestTimeoutMs();
    static void setConnectionTestTimeoutMs(int ms);

    // Fills the fields from the stored settings (done when the window is made).
    void Event_Open();
    // "Test Connection".
    void proxy_TestBtn_Action();
    // Tries the typed values; shows the outcome; true when the page arrived.
    bool Proxy_Connect();
    // "OK": stores the fields, writes the preferences file, closes the window.
    void OKBtn_Action();
    // "Cancel": closes the window, storing nothing.
    void CancelBtn_Action();

    QFrame* TopSeperator = nullptr;
    QLabel* Proxy_lbl = nullptr;
    QPushButton* proxy_TestBtn = nullptr;
    QLineEdit* proxy_AddressFld = nullptr;
    QLineEdit* proxy_PortFld = nullptr;
    QLineEdit* proxy_UserFld = nullptr;
    QLineEdit* proxy_PassFld = nullptr;
    QFrame* proxy_Separator = nullptr;
    QFrame* BottomRect = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    static QPointer<Preferences>& instanceRef();
};
