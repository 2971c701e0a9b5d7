#pragma once
// Which label-size names a PPD can carry. The PPD writer refuses a queue whose
// size names break this rule, and the size editor refuses such a name as it is
// typed, so a name the person enters never stops a later rewrite of the queue.
#include <QString>

namespace UtilityMod {

// CUPS refuses a PPD whose choice text (after the "/") is longer than this.
inline constexpr int kMaxSizeNameBytes = 80;

// A character that ends a line or a quoted PPD value, or that a reader may drop:
// C0 and C1 controls, DEL and the Unicode line and paragraph separators.
bool isPpdControlChar(char16_t c);

// Why name cannot be a PPD page size's display text or be read back whole from
// its "*PageSet=" line: empty, a quote, ":", "=", "|" or a control character,
// or more than kMaxSizeNameBytes bytes in UTF-8. The reason starts in lower case
// ("the label size name ... holds ...") so callers can put it into a sentence;
// an empty text means the name is usable.
QString sizeNameProblem(const QString& name);

}  // namespace UtilityMod
