#pragma once
// Work that must not hold up the windows (reading many files, loading a large
// library): run on a thread of its own, its result taken on the interface thread.
#include <QObject>

#include <functional>

class QThread;

namespace ov {

class BackgroundWork : public QObject {
public:
    // Starts work on a thread of its own; done runs on the thread that made this
    // object (from its event loop, or from wait(), whichever comes first) once
    // the work has ended. The application object owns it unless parent is given.
    BackgroundWork(std::function<void()> work, std::function<void()> done,
                   QObject* parent = nullptr);
    // Waits for the work (done is dropped): nothing outlives the object.
    ~BackgroundWork() override;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs work on a thread of its own, with nothing to take afterwards: let go
    // of once it has ended (the application's end waits for it).
    static void detach(std::function<void()> work);

    // Waits for the work to end and runs done now, when it has not run yet.
    void wait();
    // Whether done has run.
    bool completed() const { return m_completed; }

private:
    void complete();

    QThread* m_thread = nullptr;
    std::function<void()> m_done;
    bool m_completed = false;
};

}  // namespace ov
