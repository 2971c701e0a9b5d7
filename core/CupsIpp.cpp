/*
 * Loads libcups with dlopen on first use, binds the functions it needs, and asks the CUPS server
 * whether a printer exists. cupsIpp caches the binding, or its failure, in a function-local
 * static, so every thread shares one load. hasPrinter connects with a timeout callback and sends
 * Get-Printer-Attributes for the printer's URI. While the server is slow, the callback either
 * pumps the windows or watches an abandon flag. The two public lookups differ only in the LookWait
 * they build.
 */
#include "core/CupsIpp.h"

#include <dlfcn.h>

#include "core/BackgroundWork.h"
#include "core/CommandWait.h"

namespace ov {

namespace {

template <class F>
bool bind(void* lib, F& f, const char* name) {
    // A missing symbol leaves the pointer null and makes bind return false.
    f = reinterpret_cast<F>(::dlsym(lib, name));
    return f != nullptr;
}

std::optional<CupsIpp> loadCupsIpp() {
    // The handle is kept only in this local and never closed, so the bound pointers stay valid for
    // the life of the process.
    void* lib = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return std::nullopt;
    CupsIpp f;
    // The && chain stops at the first missing function, and any miss returns nothing. Callers
    // therefore never get a partly bound struct.
    const bool all =
        bind(lib, f.newRequest, "ippNewRequest") && bind(lib, f.addString, "ippAddString") &&
        bind(lib, f.addBoolean, "ippAddBoolean") && bind(lib, f.statusCode, "ippGetStatusCode") &&
        bind(lib, f.findAttribute, "ippFindAttribute") &&
        bind(lib, f.getInteger, "ippGetInteger") && bind(lib, f.deleteIpp, "ippDelete") &&
        bind(lib, f.user, "cupsUser") && bind(lib, f.doRequest, "cupsDoRequest") &&
        bind(lib, f.lastError, "cupsLastError") && bind(lib, f.server, "cupsServer") &&
        bind(lib, f.setServer, "cupsSetServer") &&
        bind(lib, f.port, "ippPort") && bind(lib, f.encryption, "cupsEncryption") &&
        bind(lib, f.connect, "httpConnect2") && bind(lib, f.setTimeout, "httpSetTimeout") &&
        bind(lib, f.close, "httpClose") && bind(lib, f.assembleUri, "httpAssembleURI");
    if (!all) return std::nullopt;
    return f;
}

// What a look's waits for the server are held to.
struct LookWait {
    QDeadlineTimer deadline;
    CommandWait* wait = nullptr;                    // on the windows' thread
    const std::atomic<bool>* abandoned = nullptr;  // on another thread
    bool over() const { return deadline.hasExpired() || (abandoned && *abandoned); }
};

// Asked by libcups each moment the server keeps a look waiting: the windows
// paint meanwhile; past the deadline, or once abandoned, the look gives up.
int keepLooking(http_t*, void* data) {
    auto* look = static_cast<LookWait*>(data);
    // over is checked again after pumping, because the pump can itself run past the deadline or
    // see the flag set.
    if (look->over()) return 0;
    if (look->wait) look->wait->pump(5);
    return look->over() ? 0 : 1;
}

std::optional<bool> hasPrinter(const QString& name, LookWait& look) {
    const CupsIpp* c = cupsIpp();
    if (!c || name.isEmpty() || look.over()) return std::nullopt;
    // The connect time is the remaining deadline clamped to 1..30000 ms: 45000 ms left gives
    // 30000. The callback then runs every 10 ms (0.01 s).
    http_t* http =
        connectToCups(*c, int(qBound(qint64(1), look.deadline.remainingTime(), qint64(30000))),
                      0.01, keepLooking, &look);
    if (!http) return std::nullopt;
    // The name is a path segment of the URI: encoded, it can name nothing else.
    const QByteArray resource = "/printers/" + name.toUtf8();
    char uri[HTTP_MAX_URI];
    if (c->assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                       c->port(), resource.constData()) < HTTP_URI_STATUS_OK) {
        c->close(http);
        return std::nullopt;
    }
    ipp_t* request = c->newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    c->addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    c->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 c->user());
    c->addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    // cupsDoRequest consumes the request, so only the response is freed here.
    ipp_t* response = c->doRequest(http, request, "/");
    std::optional<bool> has;
    // Any success status means the printer exists. A not-found answer only counts as false when it
    // came before the look ended; every other outcome stays empty.
    if (response && c->statusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE)
        has = true;
    else if (!look.over() && c->lastError() == IPP_STATUS_ERROR_NOT_FOUND)
        has = false;
    if (response) c->deleteIpp(response);
    c->close(http);
    return has;
}

}  // namespace

const CupsIpp* cupsIpp() {
    // The static is initialised once even when threads race: later callers wait for the load under
    // way, and a failed load is not retried.
    static const std::optional<CupsIpp> loaded = loadCupsIpp();
    return loaded ? &*loaded : nullptr;
}

void loadCupsIppAhead() {
    static bool started = false;
    if (started) return;
    // Only the first call starts a load; the background thread fills the same static that cupsIpp
    // reads.
    started = true;
    BackgroundWork::detach([] { cupsIpp(); });
}

http_t* connectToCups(const CupsIpp& c, int connectMs, double waitSeconds,
                      http_timeout_cb_t keepWaiting, void* data) {
    // Setting a null server makes libcups read CUPS_SERVER and the client configuration again.
    c.setServer(nullptr);
    http_t* http = c.connect(c.server(), c.port(), nullptr, AF_UNSPEC, c.encryption(), 1,
                             connectMs, nullptr);
    if (http) c.setTimeout(http, waitSeconds, keepWaiting, data);
    return http;
}

std::optional<bool> cupsHasPrinter(const QString& name, const QDeadlineTimer& deadline) {
    // Input to the windows is dropped until this wait is destroyed on return.
    CommandWait wait(true);
    LookWait look{deadline, &wait, nullptr};
    return hasPrinter(name, look);
}

std::optional<bool> cupsHasPrinterOffThread(const QString& name, const QDeadlineTimer& deadline,
                                            const std::atomic<bool>& abandoned) {
    LookWait look{deadline, nullptr, &abandoned};
    return hasPrinter(name, look);
}

}  // namespace ov
