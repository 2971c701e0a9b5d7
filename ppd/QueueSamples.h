#pragma once
// The sample page of each installed queue in this run. UtilityMod::extractionImage
// is the sample of the queue being installed or edited, shared by the steps of
// that one queue's editing (the editor, its test label); choosing a queue makes
// its own sample the extractionImage, so that no queue is shown or printed on
// another queue's page.
#include <QString>

namespace UtilityMod {

// The sample the queue (by its PPD name, letter case ignored as CUPS names
// are) was last edited or test-printed with in this run; empty for none.
QString queueSample(const QString& queue);
// Records it; an empty path forgets the queue's sample.
void keepQueueSample(const QString& queue, const QString& path);

}  // namespace UtilityMod
