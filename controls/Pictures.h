#pragma once
// The icons and guide pictures the windows show, each read from the resources
// folder by its exact file name the first time it is asked for and then handed
// out as the same object for the rest of the run (callers may compare by
// identity). A picture that cannot be read gives nullptr and is tried again at
// the next call.
#include <QPixmap>
#include <QString>

namespace Pictures {

const QPixmap* exclaim();        // "exclaim.png"
const QPixmap* tick();           // "tick.png"
const QPixmap* cross();          // "cross.png"
const QPixmap* paused();         // "paused.png"
const QPixmap* resume();         // "resume.png"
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
const QPixmap* authTick();       // "authTick.png"
const QPixmap* printerbox();     // "printerbox" (no extension)

// Where a picture file is looked up.
QString pathOf(const QString& fileName);
// How many times a file was read from disk (for tests).
int loadsOf(const QString& fileName);
// Forgets every loaded picture (tests only: callers may hold the old objects).
void resetForTests();

}  // namespace Pictures
