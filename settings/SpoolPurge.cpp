#include "settings/SpoolPurge.h"

#include <QRegularExpression>

#include <chrono>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/CommandRunner.h"
#include "core/CupsIpp.h"
#include "core/CupsTools.h"
#include "ppd/QueueName.h"
#include "settings/PrinterRawSend.h"

namespace ov {

namespace {

// The stop of the watch this thread runs (none: a purge asked for directly).
thread_local const std::stop_token* t_stop = nullptr;

// Asked by libcups each half second that the scheduler keeps it waiting: go on
// waiting unless the watch is to stop (the program ends), so that a scheduler that
// does not answer never holds the program's end.
int keepWaiting(http_t*, void*) {
    return t_stop && t_stop->stop_requested() ? 0 : 1;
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
    // Each wait for the scheduler is bounded by the watch's stop.
    http_t* http = connectToCups(*c, 5000, 0.5, keepWaiting, nullptr);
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
