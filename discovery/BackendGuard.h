#pragma once
// Checks a program before it is run as root: it must be a regular file owned by
// root that neither group nor others may change, in a folder of the same kind
// (after following symbolic links, and the folder of the link itself too).
#include <QString>

namespace ov {

// True when path may be run as root; otherwise why (when given) says what is wrong.
bool safeToRunAsRoot(const QString& path, QString* why = nullptr);

}  // namespace ov
