/*
 * Holds the single function-local WindowState that win() returns and resetWindowState()
 * overwrites.
 */
#include "core/WindowState.h"

namespace ov {

WindowState& win() {
    static WindowState state;
    return state;
}

void resetWindowState() {
    win() = WindowState{};
}

}  // namespace ov
