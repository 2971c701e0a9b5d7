// What lpq and lpstat print for a queue, as the print-queue viewer reads it. The
// input holds the queue's name, lpq's output and lpstat's output, each ended by
// a NUL byte.
#include "FuzzSupport.h"
#include "maintenance/QueueStatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovfuzz::quiet();
    const QList<QByteArray> parts = ovfuzz::bytes(data, size).split('\0');
    const QString queue = QString::fromUtf8(parts.value(0));
    const QString lpq = QString::fromUtf8(parts.value(1));
    const QString lpstat = QString::fromUtf8(parts.value(2));
    const ov::QueueStatus st = ov::queueStatusFrom(queue, lpq, lpstat);
    ovfuzz::require(st.read == !lpq.isEmpty(), "any lpq output is a listing");
    if (!st.read) return 0;
    ovfuzz::require(st.listing.headings.size() == 5, "five headings");
    for (const QStringList& row : st.listing.rows)
        ovfuzz::require(row.size() == 5, "five cells a row");
    ovfuzz::require(st.gpaused == 0 || st.gpaused == 1, "paused is 0 or 1");
    const ov::PrinterState s = ov::parseLpstatState(lpstat, queue);
    ovfuzz::require(s.text.isEmpty() == lpstat.isEmpty(), "lpstat output always gives a state");
    if (s.offline || s.disabled) ovfuzz::require(st.gpaused == 1, "offline or disabled is paused");
    for (const QStringList& row : st.listing.rows)
        if (ov::isJobNumber(row.at(2)))
            for (const QChar c : row.at(2))
                ovfuzz::require(c >= QLatin1Char('0') && c <= QLatin1Char('9'),
                                "a job number is digits only");
    return 0;
}
