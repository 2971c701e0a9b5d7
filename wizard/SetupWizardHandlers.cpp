// The wizard's handlers that the pages' own steps have not filled yet: each is
// bound to its control's event and does nothing (a key handler leaves the key
// to its control, a cell-background handler leaves the cell to the list).
#include <QKeyEvent>
#include <QPainter>

#include "wizard/SetupWizard.h"

