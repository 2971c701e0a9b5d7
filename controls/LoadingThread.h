#pragma once
// One worker thread that runs jobs in the order they are given: the loads of a
// page picture, and the freeing of what a replaced page leaves behind.
//
// It is a plain thread waiting on a condition variable, made at the first job
// and kept until the owner goes. A thread pool's worker took a good deal longer
// to wake for each job on machines whose processors doze when idle (0.1 to
// 0.6 ms against some 0.05 ms), and every page load pays that wake.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ov {

class LoadingThread {
public:
    LoadingThread() = default;
    // Runs the jobs still queued, then ends the thread.
    ~LoadingThread();
    LoadingThread(const LoadingThread&) = delete;
    LoadingThread& operator=(const LoadingThread&) = delete;

    // Queues `job` behind those not yet run.
    void start(std::function<void()> job);
    // Returns once every job given so far has run.
    void waitForDone();

private:
    void run();

    std::mutex mMutex;
    std::condition_variable mWork;  // a job was queued, or the owner is going
    std::condition_variable mIdle;  // the queue ran empty
    std::deque<std::function<void()>> mJobs;
    bool mRunning = false;  // a job is being run
    bool mStopping = false;
    std::thread mThread;
};

}  // namespace ov
