#pragma once
// The icons and guide pictures the windows show. Where a standard icon fits, the
// desktop's icon theme gives it (freedesktop names; Adwaita when the desktop's
// theme lacks it); the rest, and any the theme lacks, are the program's own
// drawings read from the resources folder by their exact file names. A picture is
// made the first time it is asked for and then handed out as the same object for
// the rest of the run (callers may compare by identity). A picture that cannot be
// had gives nullptr and is tried again at the next call.
#include <QPixmap>
#include <QString>

namespace Pictures {

const QPixmap* exclaim();        // "exclaim.png", theme "dialog-warning"
const QPixmap* tick();           // "tick.png", theme "emblem-ok" or "emblem-default"
const QPixmap* cross();          // "cross.png", theme "dialog-error"
const QPixmap* paused();         // "paused.png", theme "media-playback-pause"
const QPixmap* resume();         // "resume.png", theme "media-playback-start"
const QPixmap* Add();            // "Add.png"
const QPixmap* AddOn();          // "AddOn.png"
const QPixmap* Maintenance();    // "Maintenance.png"
const QPixmap* MaintenanceOn();  // "MaintenanceOn.png"
const QPixmap* custStep1();      // "custStep1.jpg"
const QPixmap* custStep2();      // "custStep2.jpg"
const QPixmap* custStep3();      // "custStep3.jpg"
const QPixmap* custStep4();      // "custStep4.jpg"
const QPixmap* custStepPre();    // "custStepPre.jpg"
const QPixmap* extracPrinSet();  // "extracPrinSet.jpg"
const QPixmap* authTick();       // "authTick.png", theme "emblem-ok" or "emblem-default"
const QPixmap* printerbox();     // "printerbox" (no extension): a label printer

// Where a picture file is looked up.
QString pathOf(const QString& fileName);
// Whether the desktop's icon theme is asked first (on by default; off: the files only).
void setThemeIcons(bool on);
// True when the picture of that file name was last made from the icon theme.
bool fromTheme(const QString& fileName);
// How many times a file was read from disk (for tests).
int loadsOf(const QString& fileName);
// Forgets every loaded picture (tests only: callers may hold the old objects).
void resetForTests();

}  // namespace Pictures
