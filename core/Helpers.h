#pragma once
// Small stateless helpers used all over the program: length units, rounding, the
// decimal comma, existence tests that accept a missing item, file extensions, the
// gradient painter of the painted button, revealing a file and resizing a window.
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

class QFileInfo;
class QPainter;
class QWidget;

namespace HelperMod {

// One inch is 25.4 millimetres and 72 points.
double InchesToMM(double x);
double mmToInches(double x);
// Inches to points, rounded to the nearest whole point (halves away from zero).
int InchesToPx(double x);
// Millimetres to points: divided by 25.4 first, then multiplied by 72, then rounded.
int mmToPx(double x);
// Points to millimetres: divided by 72 first, then multiplied by 25.4.
double pxToMM(int p);

// True when part occurs anywhere in text, compared without regard to case.
bool Contains(const QString& text, const QString& part);

// The extension of the last component of path, without the dot and with its case
// kept; empty when the name has none, when it only begins with a dot, or when the
// part behind the last dot holds a blank.
QString Extension(const QString& path);
QString Extension(const QFileInfo& item);

// Shows a file to the person: opens the folder that holds it in the desktop's file
// manager. Nothing is reported when that fails.
void RevealInFinder(const QString& path);
// Replaces the way folders are opened (tests record the addresses); an empty
// function restores the desktop's own. Returns whether the opening worked.
using UrlOpener = std::function<bool(const QUrl&)>;
void setUrlOpener(UrlOpener opener);

// Sets the window's width, then its height, at once. A null window is ignored.
void SmoothResize(QWidget* window, int width, int height);

}  // namespace HelperMod

namespace MainMod {

// Round(x * f) / f with f = 10^n cut to a whole number; n below 0 gives NaN.
double RoundDecimals(double x, int n);

// With App::isComma exactly 1, every "." of text becomes ","; otherwise text as is.
QString iscommafunc(const QString& text);

// Existence tests that accept a missing item (nullptr, or an empty path). Both are
// false for a missing item and for an item whose name (last path component) is
// empty; for any other item exactly one is true. A symbolic link counts as
// existing even when what it points to is gone (the name is taken).
bool NotNilAndExists(const QString& path);
bool NotNilAndExists(const QFileInfo* item);
bool NotNilAndDoesntExist(const QString& path);
bool NotNilAndDoesntExist(const QFileInfo* item);

// Colours are 0xRRGGBB.
using Color = std::uint32_t;

// Paints a vertical gradient from first (top row) to second (row `height`, just
// below the picture) inside a rounded rectangle whose corner arcs are `corner`
// wide and high, at (left, top) on the painter's device. A width or height of -1
// takes the device's own; 0 (or a missing painter) paints nothing. Pixels outside
// the rounded rectangle keep what the target held.
void gradient(QPainter* g, Color first, Color second, int corner, int left, int top, int width,
              int height);

}  // namespace MainMod
