#pragma once
// The network settings overlay: a white card of four pages shown over the dimmed
// main window, in which the person describes the wired or wireless interface a
// ZPL printer is to get, and which sends the printer its commands for it.
#include <QWidget>

#include <array>

#include "settings/NetSettingsCommands.h"

class IPFld;
class LabelT;
class PushButtonT;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

class NetSettings : public QWidget {
    Q_OBJECT
public:
    explicit NetSettings(QWidget* parent = nullptr);

    // What "Adjust Network Settings" does: a new overlay, in its initial state,
    // shown through ov::frame() over the main window. Returns it (the frame owns
    // it from then on).
    static NetSettings* showOverlay();

    // The page panel (0 connection type, 1 print server, 2 address, 3 wireless)
    // and its two buttons.
    QStackedWidget* mainPanelPnl = nullptr;
    PushButtonT* CancelBtn = nullptr;
    PushButtonT* SaveBtn = nullptr;

    // Page 0.
    LabelT* Label2 = nullptr;
    LabelT* Label3 = nullptr;
    QFrame* Separator1 = nullptr;
    LabelT* Label23 = nullptr;
    std::array<QRadioButton*, 2> NetType{};  // "Wired/Ethernet", "Wireless"

    // Page 1.
    LabelT* Label4 = nullptr;
    LabelT* Label5 = nullptr;
    QFrame* Separator2 = nullptr;
    std::array<QRadioButton*, 2> ServTypRad{};  // internal, external print server

    // Page 2 and its sub-panel (0 nothing, 1 static address, 2 client identifier).
    LabelT* Label6 = nullptr;
    LabelT* Label7 = nullptr;
    QFrame* Separator3 = nullptr;
    std::array<QRadioButton*, 2> IPTypeRad{};  // "DHCP", "Static"
    LabelT* HostLbl = nullptr;
    QLineEdit* HostFld = nullptr;
    QStackedWidget* IPPanel = nullptr;
    LabelT* IPSetLbl = nullptr;
    QFrame* IPSep = nullptr;
    LabelT* IPLbl1 = nullptr;
    IPFld* IPAddFld = nullptr;
    LabelT* IPLbl2 = nullptr;
    IPFld* SubFld = nullptr;
    LabelT* IPLbl3 = nullptr;
    IPFld* GateFld = nullptr;
    LabelT* ClientIDLbl = nullptr;
    QFrame* ClientIDSep = nullptr;
    LabelT* ClientIDEnaLbl = nullptr;
    QComboBox* ClientIDEnPop = nullptr;
    LabelT* ClientIDTypLbl = nullptr;
    QComboBox* ClientIDTypPop = nullptr;
    LabelT* ClientIDPreLbl = nullptr;
    QLineEdit* ClientIDPreFld = nullptr;
    LabelT* ClientIDSufLbl = nullptr;
    QLineEdit* ClientIDSufFld = nullptr;

    // Page 3.
    LabelT* Label21 = nullptr;
    LabelT* Label22 = nullptr;
    QFrame* Separator7 = nullptr;
    LabelT* WIFIBandLbl = nullptr;
    QComboBox* WIFIBandPop = nullptr;
    LabelT* WIFISSIDLbl = nullptr;
    QLineEdit* WIFISSIDFld = nullptr;
    LabelT* WIFISecModeLbl = nullptr;
    QComboBox* WIFISecModePop = nullptr;
    LabelT* WIFIAuthTypLbl = nullptr;
    QComboBox* WIFIAuthTypPop = nullptr;
    LabelT* WIFIWepindLbl = nullptr;
    QComboBox* WIFIwepindPop = nullptr;
    LabelT* WIFIKeyStorageLbl = nullptr;
    std::array<QRadioButton*, 2> WIFIKeyStorageRad{};  // "Hex", "String"
    LabelT* WIFIKeyLbl = nullptr;
    QLineEdit* WIFIKeyFld = nullptr;
    LabelT* WIFIKeyLbl2 = nullptr;
    QLineEdit* WIFIKeyFld2 = nullptr;
    LabelT* WIFIKeyLbl3 = nullptr;
    QLineEdit* WIFIKeyFld3 = nullptr;
    LabelT* WIFIKeyLbl4 = nullptr;
    QLineEdit* WIFIKeyFld4 = nullptr;

    // The forward step: the next page of the road, or on the last page the
    // hand-over to MakeNetworkSettings.
    void SaveBtn_Action();
    // The backward step: the previous page of the road; on page 0 the overlay closes.
    void CancelBtn_Action();
    // After every change of page: "Cancel"/"Back" and "Next"/"Setup".
    void mainPanelPnl_Change();
    // One of the address-type radios became selected (0 DHCP, 1 Static).
    void IPTypeRad_Action(int index);
    // The security mode changed: the first key's label and the WEP-only rows.
    void WIFISecModePop_Change();

    // The entries as the command text reads them.
    ov::NetworkChoices choices() const;
    // Checks the entries, asks "Update Printer Network Settings?", sends the
    // commands to ov::win().gport and closes the overlay. A refused entry or a
    // failed send is told and the overlay stays as it was; "No" closes it.
    void MakeNetworkSettings();
    static QString calculatepsk(const QString& ssid, const QString& passPhrase);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void buildPage0(QWidget* page);
    void buildPage1(QWidget* page);
    void buildPage2(QWidget* page);
    void buildPage3(QWidget* page);
    void bindHandlers();
    void setButtonsEnabled(bool on);
};
