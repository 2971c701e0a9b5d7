#include "core/CommandWait.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "core/UiHost.h"

namespace ov {

namespace {

// The person's input: dropped while a command runs.
bool isInput(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// Input by which the person asks for something (not a move or a release): it
// brings up the busy cursor.
bool isRequest(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

class InputDropper : public QObject {
public:
    // The modal window in front when each wait began, the innermost wait last.
    QList<QPointer<QWidget>> modals;
    bool busyCursor = false;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type t = event->type();
        // A close from the window manager (not one the program makes itself).
        const bool close = t == QEvent::Close && event->spontaneous();
        if (!close && !isInput(t)) return false;
        // Widgets and their shortcuts; the platform windows pass input on to them.
        if (!receiver->isWidgetType() && t != QEvent::Shortcut) return false;
        if (inNewModal(receiver)) return false;
        if (close) event->ignore();
        if (!busyCursor && isRequest(t) && qobject_cast<QGuiApplication*>(qApp)) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            busyCursor = true;
        }
        return true;
    }

private:
    // Whether the receiver lies in a modal window opened during the command: that
    // window is the only one the person can answer, so it takes input.
    bool inNewModal(QObject* receiver) const {
        if (!qobject_cast<QApplication*>(qApp)) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modals.isEmpty() || modal == modals.last()) return false;
        for (QObject* o = receiver; o; o = o->parent())
            if (o == modal) return true;
        return false;
    }
};

InputDropper* g_dropper = nullptr;

bool onTheUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

CommandWait::CommandWait(bool responsive) : m_responsive(responsive && onTheUiThread()) {
    if (!m_responsive) return;
    if (!g_dropper) {
        g_dropper = new InputDropper;
        QCoreApplication::instance()->installEventFilter(g_dropper);
    }
    g_dropper->modals << (qobject_cast<QApplication*>(qApp) ? QApplication::activeModalWidget()
                                                            : nullptr);
}

CommandWait::~CommandWait() {
    if (!m_responsive || !g_dropper) return;
    // Input that came in since the last pass is dropped too, not handed to the
    // windows once the command is over.
    if (m_pumped && g_dropper->modals.size() == 1) ui().pump(0);
    if (!g_dropper->modals.isEmpty()) g_dropper->modals.removeLast();
    if (!g_dropper->modals.isEmpty()) return;
    if (g_dropper->busyCursor) QGuiApplication::restoreOverrideCursor();
    delete g_dropper;  // deleting an event filter removes it
    g_dropper = nullptr;
}

void CommandWait::pump(int ms) {
    if (!m_responsive) return;
    m_pumped = true;
    ui().pump(ms);
}

bool CommandWait::active() {
    return g_dropper != nullptr;
}

}  // namespace ov
