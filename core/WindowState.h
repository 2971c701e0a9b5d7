#pragma once
// The main window's shared values that the pages and windows below it read and
// write: the queue chosen on the maintenance page, the cancel flag of the modal
// windows opened from there, and the few flags the wizard and the extraction
// editor pass to the frame. The frame (app/) and every lower layer use this one
// copy.
#include <QString>

class loadingWin;

namespace ov {

struct WindowState {
    // The CUPS queue chosen on the maintenance page (its PPD is named after it);
    // raw commands of other windows go to it.
    QString gport;
    // The name shown for that queue.
    QString gname;
    // Cancel flag of the modal windows opened from the maintenance page: 1 when
    // cancelled; the caller applies nothing unless it is still 0.
    int retval = 0;
    // The next switch to the Install tab keeps the wizard's page and settings.
    bool dontReload = false;
    // An extraction editor is open (a PDF opened on the program goes to it).
    bool extracWinOpen = false;
    // Install attempts of the wizard's language retry.
    int tries = 0;
    // The busy window of the main window (made at start-up, kept hidden).
    loadingWin* loader = nullptr;
};

// The one copy.
WindowState& win();
// Back to the values at program start (tests).
void resetWindowState();

}  // namespace ov
