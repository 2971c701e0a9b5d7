#pragma once
// Application-wide state that every layer reads. The application object and the
// main window (app/) fill it in; nothing here needs a window.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace App {

inline constexpr int versionMajor = 4;
inline constexpr int versionMinor = 0;
inline constexpr int versionPatch = 5;
inline const char* const shortVersion = "4.0.5";

// Closing flag: set when the program is closing or the administrator prompt was
// dismissed; never reset.
extern bool quiter;
// The real (desktop) user running the program, not root.
extern QString currentUser;
// The edition's printer make ("Rudev" until the edition set-up runs).
extern QString driverType;
// Scheme of the driver's network (Bonjour) backend.
extern QString ddriver;
// Operating-system version as major * 100 + minor (kLinuxOsver here; tests set
// older values to reach the branches for older systems).
extern int osver;
inline constexpr int kLinuxOsver = 1100;
// 1 when the user's number format writes a decimal comma.
extern int isComma;
// Answer channel of the small question windows.
extern QString retstr;
// The user preferences text ("true|..." : field 0 is "Hide On Startup").
extern QString varpref;
// Whether the application is the active one.
extern bool isActive;
// Set by the source-application step: 1 when labels are cut from a page by size.
extern int pagesextract;
// State of the wizard's label-size page (0, 1 or 2).
extern int setupLayer;
// The note window the extraction editor opened last (the print-settings
// picture); empty until then and once that window has closed. Not owned: the
// window deletes itself when it closes.
extern QPointer<QWidget> instructionsWindow;

// The edition this build was made for.
QString edition();

// The support folder (made on first use through the administrator runner).
// Returns the folder's path; an empty text when it cannot be named.
QString supportLoc();

// Processes pending events for at most ms milliseconds; never sleeps.
void DoEvents(int ms);

// Reads the real user name of the running process.
QString realUserName();

// Sets osver and isComma from the running system and the given locale name
// (empty: the user's own); sets UtilityMod.eol and spe.
void initSystemFacts(const QString& localeName = QString());

// Puts every property back to its value at program start (for tests).
void resetForTests();

}  // namespace App

namespace UtilityMod {

// Line end of generated text: carriage return; line feed while a PPD is built.
extern QString eol;
// The double quote put around PPD option code and values.
extern QString spe;

// The folder of the driver parts this program carries; cached for the run.
QString reasourcesLoc();
// Scratch folder of the pages of a split PDF (private to this run); not created here.
QString pdfTmp();

// The main window, once it has opened (null before).
extern QWidget* MainWindow;

// File name of the edition's CUPS raster filter, which the PPD files name and the
// driver deployment installs. "rastertoostrevane" until the edition set-up sets it.
extern QString rasterName;

}  // namespace UtilityMod
