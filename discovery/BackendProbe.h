#pragma once
// Asks the driver's network backend itself which printers it reaches, for the
// printer pop-up of the printer-selection window.
#include <QStringList>

class QComboBox;

namespace ov {

// The network backend (App::ddriver) in the CUPS backend folder, no arguments.
QStringList networkBackendArgv();
// The rows a backend listing gives: each device description + " - Using Bonjour";
// uris (when given) receives each row's device URI (the line's second
// blank-separated field).
QStringList bonjourProbeRows(const QString& output, QStringList* uris = nullptr);
// Empties menu and fills it from the network backend (run as administrator); the
// first row is selected, and each printer's device URI is appended to the main
// window's hidden list (ov::frame().addBackendDeviceRow). True when the menu has
// rows. Without a menu: the message "An error has occured" and false.
bool getbackendsbonjour(QComboBox* menu);

}  // namespace ov
