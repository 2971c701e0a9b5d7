#pragma once
// How the command console asks for a character's value ("Ascii Value"). The
// console asks through charValuePrompt(), so a test's answers can take the
// place of the program's prompt window (AddCharWin).
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The value typed, unchanged; nullopt when the prompt was closed without "Ok".
using CharValuePrompt = std::function<std::optional<QString>(QWidget* parent)>;

// The prompt the console uses; by default AddCharWin::ask.
CharValuePrompt& charValuePrompt();
