#pragma once
// No test waits for ever in a modal window nobody answers: a modal window that
// stays open longer than the limit fails the running test, naming the window,
// and is closed (a dialog rejected), so that the test goes on to its end instead
// of hanging until CTest's time-out. Every test program's main installs it.

namespace ov::test {

void installModalWindowGuard();

// The limit; 0 puts back the default (20 s, far above any wait a test means to
// leave a modal window open for).
int modalWindowLimitMs();
void setModalWindowLimitMs(int ms);

}  // namespace ov::test
