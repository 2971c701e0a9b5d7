#pragma once
// A start of the main window timed as a person meets it (the start-up benchmark
// and trials): once the welcome page has been painted, `painted` runs and the
// install button is pressed at once, as a person would the instant the window
// appears; once the page that press shows has been painted, `acted` runs, and
// once the work that follows the first paint is over as well (Window1::settled),
// `usable`. Made when the window's open handler has run; goes with the window.
#include <QObject>
#include <QTimer>

#include <functional>

class Window1;

class TimedStart : public QObject {
public:
    TimedStart(Window1* w, std::function<void()> painted, std::function<void()> acted,
               std::function<void()> usable);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pressInstall();
    void look();

    Window1* m_w;
    std::function<void()> m_painted, m_acted, m_usable;
    QTimer m_look;
    QObject* m_watched = nullptr;
    bool m_pressed = false;
    bool m_pageWatched = false;
};
