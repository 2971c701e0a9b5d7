/*
 * Runs a function on a thread made by QThread::create and calls the done callback once, on the
 * thread that owns this object: either when the thread's finished signal reaches that thread's
 * event loop, or from wait(). complete() lets done run only once, and the destructor drops done
 * and joins the thread.
 */
#include "core/BackgroundWork.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace ov {

BackgroundWork::BackgroundWork(std::function<void()> work, std::function<void()> done,
                               QObject* parent)
    : QObject(parent ? parent : QCoreApplication::instance()), m_done(std::move(done)) {
    m_thread = QThread::create(std::move(work));
    connect(m_thread, &QThread::finished, this, [this] { complete(); });
    m_thread->start();
}

BackgroundWork::~BackgroundWork() {
    m_done = nullptr;
    m_thread->wait();
    delete m_thread;
}

void BackgroundWork::detach(std::function<void()> work) {
    auto* w = new BackgroundWork(std::move(work), {});
    // Setting done after the constructor is still in time: the worker thread's finished signal
    // reaches complete() only through this thread's event loop, which cannot run before detach
    // returns.
    w->m_done = [w] { w->deleteLater(); };
}

void BackgroundWork::wait() {
    m_thread->wait();
    complete();
}

void BackgroundWork::complete() {
    if (m_completed) return;
    m_completed = true;
    if (auto done = std::exchange(m_done, nullptr)) done();
}

}  // namespace ov
