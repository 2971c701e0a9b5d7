#pragma once
// Printing one test label on an installed queue: a picture of the label size
// with "Test Label" centred on it, or for queues that cut labels out of larger
// pages, the sample document (or a page picture with the label at its top left).
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/CommandRunner.h"

namespace UtilityMod {

// fromMaintenance: true from the maintenance page (ends with progress step 3),
// false from the installer (ends with step 0 once lpr took the label). A label
// that could not be made or that lpr refused is reported ("A test label could
// not be printed.") and ends with step 3 from the maintenance page, with
// kStepTestLabelNotSent from the installer. Does nothing while there is no
// main window. The sample document a label was printed from becomes the
// queue's own sample (keepQueueSample), the page its editor opens on.
void PrintTestLabel(const QString& queue, bool fromMaintenance);

}  // namespace UtilityMod

namespace ov {

// The resolution of a DPI setting: the number at its start once every blank
// became "x", cut to a whole number ("203" and "203 300" give 203).
int testLabelResolution(const QString& dpiSetting);

// The picture of a label size at r dots per inch (WidthInches*r x HeightInches*r,
// cut), and the 8.5 x 12 inch page picture whose top left area has the size of
// the first label. Null images when a side would be empty.
QImage testLabelPicture(double widthInches, double heightInches, int r);
QImage testPagePicture(double firstWidthInches, double firstHeightInches, int r);

// The text size chosen for a text area of w x h on a picture pictureWidth wide.
int testLabelTextSize(int areaWidth, int areaHeight, int pictureWidth, int r);

// The lpr command of a test print: page size keyword (osvExtrac for extraction).
QStringList testLabelArgv(const QString& queue, const QString& keyword, const QString& file);
QString testLabelCommandText(const QString& queue, const QString& keyword, const QString& file);

// The size question of a test print: gets the rows, returns the answer (the row
// index as text; empty when closed without Print). Default: the size window.
using TestSizeChooser = std::function<QString(const QStringList& rows)>;
void setTestSizeChooser(TestSizeChooser chooser);

// The sample-file question of an extraction test; leaves the choice in the
// extraction image. Default: the file picker window.
using SampleFileChooser = std::function<void(bool showCancel)>;
void setSampleFileChooser(SampleFileChooser chooser);

// Where the test label's lpr command runs: as the current user (runCommand)
// unless replaced, e.g. by tests. An empty function restores the default.
using TestLabelRunner =
    std::function<CommandResult(const QStringList& argv, const RunOptions& opt)>;
void setTestLabelRunner(TestLabelRunner runner);

}  // namespace ov
