#pragma once
// The install page's rules: which models are tested for their printer
// language, the install kind of a connection, and the language a retry takes.
#include <QString>
#include <QStringList>

namespace UtilityMod {
class PrinterModel;
}

namespace ov::wizard {

// The catalogue's note on models that come in two language versions.
QString twoVersionNote();

// A model with at least one language to try, or whose notes are the
// two-version note as a whole (letter case ignored). No model is a plain one.
bool isTwoLanguageModel(const UtilityMod::PrinterModel* model);

// The install kind of a new queue for its Connection setting (letter case
// ignored): USB 1, Bonjour 5, LPR/LPD, "Network Connected Printer" and "Rudev
// Print Server" 2, IPP 3, raw socket 4, SMB 7, anything else 1 (a ZSB printer
// too: the wizard never installs one as such).
int wizardInstallKind(const QString& connection);

// The Language setting after a "no" to the language question: the first
// language to try names the one the printer does not speak ("epl" gives "Z",
// "zpl" gives "E"); any other entry, or none, keeps current.
QString retryLanguage(const QStringList& tryLanguages, const QString& current);

}  // namespace ov::wizard
