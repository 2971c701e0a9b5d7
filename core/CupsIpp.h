#pragma once
// IPP requests to CUPS from this process, through libcups loaded at its first
// use, not with the program: it brings the TLS, Kerberos and Avahi libraries
// along, which every start would load and set up for requests most runs never
// make. Everything here asks the CUPS server this process reaches, as lpstat
// run by this user would (CUPS_SERVER, the client configuration, else the local
// scheduler).
#include <QDeadlineTimer>
#include <QString>

#include <cups/cups.h>

#include <atomic>
#include <optional>

namespace ov {

// The libcups functions the program calls, bound once.
struct CupsIpp {
    decltype(&ippNewRequest) newRequest = nullptr;
    decltype(&ippAddString) addString = nullptr;
    decltype(&ippAddBoolean) addBoolean = nullptr;
    decltype(&ippGetStatusCode) statusCode = nullptr;
    decltype(&ippFindAttribute) findAttribute = nullptr;
    decltype(&ippGetInteger) getInteger = nullptr;
    decltype(&ippDelete) deleteIpp = nullptr;
    decltype(&cupsUser) user = nullptr;
    decltype(&cupsDoRequest) doRequest = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&cupsSetServer) setServer = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&httpAssembleURI) assembleUri = nullptr;
};

// libcups, loaded and bound at the first call (from any thread); null when it
// cannot be loaded or lacks a function: the caller then does without.
const CupsIpp* cupsIpp();
// Loads libcups on a thread of its own, when a request is likely soon: loading
// it takes about ten milliseconds, which the first request would wait for
// (cupsIpp() waits for a load under way).
void loadCupsIppAhead();

// A connection to the CUPS server of this user as a CUPS program started now
// would find it (CUPS_SERVER and the client configuration read again, not what
// an earlier request on this thread found), made within connectMs; every
// later wait for the server calls keepWaiting each waitSeconds, and ends (the
// request fails) when it returns 0. Null when the server cannot be reached.
http_t* connectToCups(const CupsIpp& c, int connectMs, double waitSeconds,
                      http_timeout_cb_t keepWaiting, void* data);

// Whether the CUPS server has a printer or class of this name, asked with
// Get-Printer-Attributes, as "lpstat -p NAME" would tell: true or false as CUPS
// answered; nothing when libcups is not there, the server cannot be reached, or
// it did not answer by the deadline or answered anything else. Asked from the
// interface thread, the windows paint while the answer is waited for
// (CommandWait); the wait never outlasts the deadline by more than a moment.
std::optional<bool> cupsHasPrinter(const QString& name, const QDeadlineTimer& deadline);
// The same asked on another thread than the windows': nothing is painted, and
// the look also ends (with no answer) once abandoned is true.
std::optional<bool> cupsHasPrinterOffThread(const QString& name, const QDeadlineTimer& deadline,
                                            const std::atomic<bool>& abandoned);

}  // namespace ov
