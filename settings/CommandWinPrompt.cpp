/*
 * Holds the console's replaceable prompt, starting as AddCharWin::ask.
 */
#include "settings/CommandWinPrompt.h"

#include "dialogs/CharacterValuePrompt.h"

CharValuePrompt& charValuePrompt() {
    static CharValuePrompt prompt = &AddCharWin::ask;
    return prompt;
}
