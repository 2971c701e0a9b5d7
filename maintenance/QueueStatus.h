#pragma once
// The state and the job list of one CUPS queue as the print-queue viewer shows
// them: read with "lpq -P" and "lpstat -p" as the user, and the parsing of their
// output (lpq's columns are cut where the header's headings begin, so a file
// name with blanks stays whole).
#include <QList>
#include <QString>
#include <QStringList>

namespace ov {

// What lpq listed.
struct QueueListing {
    QString statusLine;       // its first line ("<queue> is ready", ...)
    bool notReady = false;    // the first line says "<queue> is not ready"
    QStringList headings;     // five: rank, owner, job, file, total size
    QList<QStringList> rows;  // one per line from the third on, five cells each
};

// Parses lpq's output for queue. Line ends may be LF, CR or CR LF. A header
// holding "no entries" gives the headings "Rank", "Owner", "Job", "File",
// "Total" and no rows. Otherwise the headings are the header's pieces between
// the first places of "owner", "job", "file" and "total" (letter case ignored),
// trimmed and in title case, and each later line is cut at the same places; a
// heading word the header lacks leaves its column's heading and cells empty.
// Output that ends with a line end leaves an empty last row.
QueueListing parseLpqListing(const QString& lpqOutput, const QString& queue);

// The state lpstat reported.
struct PrinterState {
    QString text;           // the status line the viewer shows
    bool offline = false;   // "offline"
    bool disabled = false;  // "disabled" (paused)
};

// Reads lpstat -p's output for queue: the first of "offline" ("The printer is
// not connected"), "disabled" ("The printer is paused"), "idle" ("The printer is
// ready to print") found, else "The printer is printing". The queue's own name is
// not searched, so a queue called "Notebook" or "IdleLabels" reads right.
PrinterState parseLpstatState(const QString& lpstatOutput, const QString& queue);

// A job number as lpq lists it: one to ten digits and nothing else.
bool isJobNumber(const QString& text);

// The whole status of a queue, as the viewer takes it.
struct QueueStatus {
    bool read = false;      // lpq gave a listing
    bool noAnswer = false;  // CUPS did not answer within queueToolTimeoutMs
    QString error;          // why not, for the person
    QueueListing listing;
    QString statusText;  // lpstat's status line, else the listing's first line
    int gpaused = 0;     // 1 paused or not connected
    bool offline = false;
};

// The status from the two outputs (lpstatOutput may be empty: the listing's own
// line and state stay).
QueueStatus queueStatusFrom(const QString& queue, const QString& lpqOutput,
                            const QString& lpstatOutput);

// The two commands.
QStringList lpqArgv(const QString& queue);
QStringList lpstatArgv(const QString& queue);

// How long lpq or lpstat may wait for CUPS (milliseconds; tests shorten it).
extern int queueToolTimeoutMs;
// "The printing system (CUPS) did not answer within N seconds."
QString cupsDidNotAnswerText();

// Runs lpq and lpstat for queue as the user and reads them. A name CUPS could
// not have given a queue is refused without running anything. When lpq gets no
// answer from CUPS in time, noAnswer is set, the error says so, and lpstat is
// not run.
QueueStatus readQueueStatus(const QString& queue);

// Runs lpstat for queue as the user and reads its state; text empty when it
// said nothing.
PrinterState readPrinterState(const QString& queue);

}  // namespace ov
