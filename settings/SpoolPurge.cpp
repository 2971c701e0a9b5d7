#include "settings/SpoolPurge.h"

#include <QRegularExpression>

#include <cups/cups.h>
#include <dlfcn.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/CommandRunner.h"
#include "core/CupsTools.h"
#include "ppd/QueueName.h"
#include "settings/PrinterRawSend.h"

namespace ov {

namespace {

// libcups is loaded on the first purge, not with the program: it brings the TLS,
// Kerberos and Avahi libraries along, which every start would load and set up
// for a request most runs never make. Null when it cannot be loaded.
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
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
};

template <class F>
bool bind(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(lib, name));
    return f != nullptr;
}

std::optional<CupsIpp> loadCupsIpp() {
    void* lib = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return std::nullopt;
    CupsIpp f;
    const bool all =
        bind(lib, f.newRequest, "ippNewRequest") && bind(lib, f.addString, "ippAddString") &&
        bind(lib, f.addBoolean, "ippAddBoolean") && bind(lib, f.statusCode, "ippGetStatusCode") &&
        bind(lib, f.findAttribute, "ippFindAttribute") &&
        bind(lib, f.getInteger, "ippGetInteger") && bind(lib, f.deleteIpp, "ippDelete") &&
        bind(lib, f.user, "cupsUser") && bind(lib, f.doRequest, "cupsDoRequest") &&
        bind(lib, f.lastError, "cupsLastError") && bind(lib, f.server, "cupsServer") &&
        bind(lib, f.port, "ippPort") && bind(lib, f.encryption, "cupsEncryption") &&
        bind(lib, f.connect, "httpConnect2") && bind(lib, f.setTimeout, "httpSetTimeout") &&
        bind(lib, f.close, "httpClose");
    if (!all) return std::nullopt;
    return f;
}

const CupsIpp* cupsIpp() {
    static const std::optional<CupsIpp> loaded = loadCupsIpp();
    return loaded ? &*loaded : nullptr;
}

// The stop of the watch this thread runs (none: a purge asked for directly).
thread_local const std::stop_token* t_stop = nullptr;

// Asked by libcups each half second that the scheduler keeps it waiting: go on
// waiting unless the watch is to stop (the program ends), so that a scheduler that
// does not answer never holds the program's end.
int keepWaiting(http_t*, void*) {
    return t_stop && t_stop->stop_requested() ? 0 : 1;
}

// A connection to the CUPS server of this user (CUPS_SERVER, the client
// configuration or the local scheduler) whose waits keepWaiting bounds. Null when
// the server cannot be reached.
http_t* connectToCups(const CupsIpp& c) {
    http_t* http = c.connect(c.server(), c.port(), nullptr, AF_UNSPEC, c.encryption(), 1, 5000,
                             nullptr);
    if (http) c.setTimeout(http, 0.5, keepWaiting, nullptr);
    return http;
}

// One IPP request about job over http, as this user. Returns the response (the
// caller deletes it) or null with lastError() telling why.
ipp_t* jobRequest(const CupsIpp& c, http_t* http, ipp_op_t op, int job, const char* resource,
                  bool purge) {
    ipp_t* request = c.newRequest(op);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    c.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    c.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                c.user());
    if (op == IPP_OP_GET_JOB_ATTRIBUTES)
        c.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                    "job-state");
    if (purge) c.addBoolean(request, IPP_TAG_OPERATION, "purge-job", 1);
    ipp_t* response = c.doRequest(http, request, resource);
    if (response && c.statusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        c.deleteIpp(response);
        return nullptr;
    }
    return response;
}

// The background watches, stopped and joined when the program ends.
struct Watches {
    std::mutex lock;
    std::vector<std::jthread> threads;
};
Watches& watches() {
    static Watches w;
    return w;
}

void watchAndPurge(std::stop_token stop, int job) {
    using namespace std::chrono;
    t_stop = &stop;
    const auto started = steady_clock::now();
    while (!stop.stop_requested()) {
        if (purgeEndedJob(job) != 0) return;
        // Often while the job is new, then now and then for one that waits.
        const auto pause = steady_clock::now() - started < minutes(1) ? milliseconds(250)
                                                                      : milliseconds(3000);
        for (auto slept = milliseconds(0); slept < pause && !stop.stop_requested();
             slept += milliseconds(50))
            std::this_thread::sleep_for(milliseconds(50));
    }
}

QString sendWithLp(const QString& queue, const QByteArray& bytes, int* job) {
    QString out;
    const QString problem = sendBytesToQueue(queue, secretSendArgv(queue), bytes, &out);
    if (problem.isEmpty()) *job = jobIdFromLpOutput(out);
    return problem;
}

}  // namespace

QStringList secretSendArgv(const QString& queue) {
    return {cupstool::lp, QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")};
}

int jobIdFromLpOutput(const QString& out) {
    static const QRegularExpression re(QStringLiteral("request id is .*-(\\d{1,9}) \\("));
    const QRegularExpressionMatch m = re.match(out);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int purgeEndedJob(int job) {
    const CupsIpp* c = cupsIpp();
    if (job <= 0 || !c) return -1;
    http_t* http = connectToCups(*c);
    if (!http) return 0;
    const auto gone = [c] { return c->lastError() == IPP_STATUS_ERROR_NOT_FOUND; };
    const int result = [&] {
        ipp_t* state = jobRequest(*c, http, IPP_OP_GET_JOB_ATTRIBUTES, job, "/", false);
        if (!state) return gone() ? -1 : 0;
        ipp_attribute_t* a = c->findAttribute(state, "job-state", IPP_TAG_ENUM);
        const int value = a ? c->getInteger(a, 0) : 0;
        c->deleteIpp(state);
        if (value < IPP_JSTATE_CANCELED) return 0;
        ipp_t* purged = jobRequest(*c, http, IPP_OP_CANCEL_JOB, job, "/jobs/", true);
        if (!purged) return gone() ? -1 : 0;
        c->deleteIpp(purged);
        return 1;
    }();
    c->close(http);
    return result;
}

QString sendSecretToQueue(const QString& queue, const QByteArray& bytes) {
    if (rawSenderInstalled()) return sendRawToQueue(queue, bytes);
    int job = 0;
    const QString failure = sendWithLp(queue, bytes, &job);
    if (failure.isEmpty() && job > 0) watchAndPurgeJob(job);
    return failure;
}

void watchAndPurgeJob(int job) {
    Watches& w = watches();
    const std::lock_guard<std::mutex> hold(w.lock);
    w.threads.emplace_back(watchAndPurge, job);
}

void endWatches() {
    std::vector<std::jthread> ending;
    {
        Watches& w = watches();
        const std::lock_guard<std::mutex> hold(w.lock);
        ending.swap(w.threads);
    }
    for (std::jthread& t : ending) t.request_stop();
    ending.clear();  // joined: each ends within a second, whether CUPS answers or not
}

}  // namespace ov
