#pragma once
// Printers shared by other computers: the request "satprnt:list" broadcast to
// port 6632 from the local port 6633, the replies, and the printer menu rows.
#include <QComboBox>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUdpSocket>

#include <functional>

namespace ov {

inline constexpr quint16 kSateliteLocalPort = 6633;
inline constexpr quint16 kSateliteServicePort = 6632;
// Limits on what one reply may bring in.
inline constexpr int kSateliteFieldMax = 127;  // name, location, queue (characters)
inline constexpr int kSateliteEntriesPerReply = 64;
inline constexpr int kSateliteMaxPrinters = 256;

// Said when another user's copy of the program (or another program of another
// user) holds the local port: the program goes on without the shared printers.
inline constexpr const char* kPortHeldByAnotherUserText =
    "Another person using this computer is running the Utility. Printers shared by other "
    "computers cannot be found while it runs; everything else works as usual.";

struct SateliteOptions {
    quint16 localPort = kSateliteLocalPort;      // the socket's own port
    quint16 servicePort = kSateliteServicePort;  // where the request goes
    // Where the request goes; null: the broadcast address of the socket's network.
    QHostAddress broadcast;
    // Which senders are listened to; null: senders on the subnet of a local interface.
    std::function<bool(const QHostAddress&)> acceptSender;
};

// The exchange over the main window's UDP socket and printer menu. The program
// makes one; the first one made is the one UtilityMod's functions use.
class SateliteExchange : public QObject {
    Q_OBJECT
public:
    SateliteExchange(QUdpSocket* SatPrinterSocket, QComboBox* printerPop, SateliteOptions opt = {},
                     QObject* parent = nullptr);
    ~SateliteExchange() override;

    void setPrinterPop(QComboBox* printerPop) { m_pop = printerPop; }
    QComboBox* printerPop() const { return m_pop; }
    QUdpSocket* socket() const { return m_socket; }

    // Binds the socket to its local port on every interface without sharing the
    // port, with a hop limit of 32. A failure goes to SatPrinterSocket_Error: a
    // port held by this user's other copy ends the program (the person can quit
    // that copy); one held only by another user's is said
    // (kPortHeldByAnotherUserText) and the program goes on.
    bool bindSocket();
    // The address the request is sent to.
    QString broadcastAddress() const;

    // Empties the list, sends the request and clears the menu; replies come later.
    void GetAvailableSatelitePrinters();
    // Takes in one reply: its printers are added while the shared-printer request
    // is the current discovery and the sender is accepted. Invalid entries (no
    // "|", a queue name that is not plain, an over-long field) are ignored.
    // Returns the number of printers added.
    int ParseSatelitePrinters(const QByteArray& data, const QString& senderAddress, int senderPort);
    // Rebuilds the menu rows from the list; the chosen printer stays chosen.
    void loadSatelitePrinterList();
    // Socket events.
    void SatPrinterSocket_DataAvailable();
    void SatPrinterSocket_Error(int code);

    // The numeric code of a socket error (105: the local port is in use).
    static int errorCode(int qtSocketError);

private:
    QPointer<QUdpSocket> m_socket;
    QPointer<QComboBox> m_pop;
    SateliteOptions m_opt;
    bool m_errorReported = false;
};

// The exchange UtilityMod's functions use (nullptr before the main window made one).
SateliteExchange* sateliteExchange();
// True when address is an IPv4 address inside the subnet of one of this
// computer's interfaces that is up (loopback included).
bool senderOnLocalSubnet(const QHostAddress& address);
// True when a remote queue name may stand in a device URI: 1 to 127 of
// A-Z a-z 0-9 . _ ~ -
bool plainQueueName(const QString& queue);

}  // namespace ov

namespace UtilityMod {

void GetAvailableSatelitePrinters();
void ParseSatelitePrinters(const QString& data, const QString& address, int port);

}  // namespace UtilityMod
