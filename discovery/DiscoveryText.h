#pragma once
// Text helpers of the discovery code. All matching ignores letter case.
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace ov::text {

// The n-th piece (from 0) of s split at sep; empty when there are fewer pieces.
QString field(const QString& s, const QString& sep, int n);
// s with every occurrence of each text in what removed, in order.
QString removeAll(QString s, std::initializer_list<const char*> what);
bool contains(const QString& s, const QString& what);
// Program output as lines: every line feed becomes a carriage return and the text
// is split at carriage returns (a CR LF pair leaves an empty line).
QStringList outputLines(const QString& out);
// Text that came from outside (a device, the network) made fit to show: control
// characters removed, cut to at most maxLen characters.
QString plainText(const QString& s, int maxLen = 255);
// True when s holds a control character (C0, DEL, C1, line or paragraph separator).
bool hasControl(const QString& s);

}  // namespace ov::text
