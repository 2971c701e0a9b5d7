#pragma once
// The wait of a caller while a command it started runs: the windows keep painting
// and their timers keep running, but none of them takes the person's input. Every
// mouse, key, wheel, touch and shortcut event is dropped (not kept back for later),
// and a close of a window from the window manager is refused; the first refused
// press shows the busy cursor until the command has ended. Only a window that
// opens modally during the command (a message from a timer, say) takes input.
//
// The runners (runCommand, the administrator runners) make one for every command
// that keeps the windows responsive, so every window gets it.

namespace ov {

class CommandWait {
public:
    // responsive false: the caller does not let events run; nothing is blocked.
    explicit CommandWait(bool responsive);
    ~CommandWait();
    CommandWait(const CommandWait&) = delete;
    CommandWait& operator=(const CommandWait&) = delete;

    // Lets pending events run for at most ms milliseconds (ui().pump); nothing
    // when the wait is not responsive.
    void pump(int ms);

    // Whether a command's wait is under way: the person's input is dropped.
    static bool active();

private:
    bool m_responsive = false;
    bool m_pumped = false;
};

}  // namespace ov
