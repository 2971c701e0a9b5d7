#include "app/TimedStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>

#include "app/Window1.h"
#include "controls/ButtonBox.h"

TimedStart::TimedStart(Window1* w, std::function<void()> painted, std::function<void()> acted,
                       std::function<void()> usable)
    : QObject(w),
      m_w(w),
      m_painted(std::move(painted)),
      m_acted(std::move(acted)),
      m_usable(std::move(usable)) {
    m_watched = m_w->PagePanel3->widget(0);
    m_watched->installEventFilter(this);
    m_w->PagePanel3->widget(0)->update();
    // The page the press shows is watched from the moment it is chosen: its
    // first paint is the one the person sees.
    connect(m_w->PagePanel3, &QStackedWidget::currentChanged, this, [this](int index) {
        if (!m_pressed || m_pageWatched || index <= 0) return;
        m_pageWatched = true;
        m_watched = m_w->PagePanel3->widget(index);
        m_watched->installEventFilter(this);
    });
    // How often it looks, once that page is painted, whether the work is over.
    m_look.setInterval(1);
    connect(&m_look, &QTimer::timeout, this, [this] { look(); });
}

bool TimedStart::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Paint && watched == m_watched) {
        // Noted once the paint is over: the next turn of the event loop.
        m_watched = nullptr;
        watched->removeEventFilter(this);
        const bool welcome = watched == m_w->PagePanel3->widget(0);
        QTimer::singleShot(0, this, [this, welcome] {
            if (welcome) {
                if (m_painted) m_painted();
                pressInstall();
            } else {
                if (m_acted) m_acted();
                m_look.start();
            }
        });
    }
    return QObject::eventFilter(watched, e);
}

void TimedStart::pressInstall() {
    QWidget* button = m_w->startNextBtn;
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button, new QMouseEvent(t, at, button->mapToGlobal(at), Qt::LeftButton,
                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
    m_pressed = true;
}

void TimedStart::look() {
    if (m_w->settled()) {
        m_look.stop();
        if (m_usable) m_usable();
    }
}
