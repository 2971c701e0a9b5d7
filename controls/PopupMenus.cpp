/*
 * Selects a menu row by stepping setCurrentIndex through the rows in order until one matches the
 * text.
 */
#include "controls/PopupMenus.h"

#include <QComboBox>

namespace UtilityMod {

void setpopupitem(QComboBox* menu, const QString& text) {
    if (!menu || menu->count() == 0) return;
    for (int i = 0; i < menu->count(); ++i) {
        menu->setCurrentIndex(i);
        if (menu->currentText().compare(text, Qt::CaseInsensitive) == 0) return;
    }
}

}  // namespace UtilityMod
