#pragma once
// The helper application's autostart entry: the last driver part ("LaunchD").
// At every start the helper (OLibHelper) is stopped by the pid it recorded, the
// system-wide autostart entry that starts it at login is put right when its
// content differs (atomically, root-owned, mode 0644; it holds no time, so an
// up-to-date start runs no administrator command), and the helper is started
// again. Its daily start at the hour and minute of the last start is a systemd
// timer and service of the user's own (~/.config/systemd/user), written with the
// user's rights.
#include <QByteArray>
#include <QString>
#include <QTime>

#include <functional>

namespace DriverMod {

inline constexpr const char* kAgentLabel = "com.ostrevane-works.helper";

// <system autostart folder>/com.ostrevane-works.helper.desktop
QString launchAgentFile();
// The helper's program inside the installed helper application.
QString helperProgram();
// Where the running helper records its pid (the user's own data folder).
QString helperPidFile();

// The entry's text: UTF-8, one line feed after every line.
QByteArray launchAgentText();
// The clock the daily start's time comes from (tests set a fixed one; empty: now).
extern std::function<QTime()> agentClock;

// The user's timer and service of the daily start:
// ~/.config/systemd/user/com.ostrevane-works.helper.{timer,service}.
QString dailyStartTimerFile();
QString dailyStartServiceFile();
// Their texts; the timer's OnCalendar is dailyStartCalendar(at): "*-*-* HH:MM:00".
QByteArray dailyStartTimerText(const QTime& at);
QByteArray dailyStartServiceText();
QString dailyStartCalendar(const QTime& at);
// Writes both files where their content differs (with the user's rights, mode
// 0644) and enables the timer as "systemctl --user enable" would (a link in
// timers.target.wants), so the next login starts it. When something changed, a
// reload of the user manager is due (reloadDailyStart): no systemctl runs here,
// so that the start of the program never waits for the manager. False when a
// file could not be written.
bool writeDailyStart(const QTime& at);
// Whether the files changed since the user manager was last asked to read them.
bool dailyStartReloadDue();
// When a reload is due and a user manager runs (userManagerRuns; empty:
// userSystemdRuns()): "systemctl --user daemon-reload", then "systemctl --user
// restart" of the timer, in turn and without waiting for them (the main window
// asks once it has painted its first page). True when they were started; the
// reload is no longer due either way.
bool reloadDailyStart(const std::function<bool()>& userManagerRuns = {});
// Whether those systemctl commands are still running.
bool dailyStartReloadRunning();
// The systemctl those commands run: its full path from the program list (tests
// put a stand-in in its place).
extern QString systemctlProgram;
// Whether the user's systemd manager runs ($XDG_RUNTIME_DIR/systemd/private).
bool userSystemdRuns();

// Stops the helper whose pid is recorded, when that pid is still the helper run
// by this user (a restart under way is completed first). True when no helper
// runs afterwards.
bool stopHelper();
// Starts the installed helper, detached. True when it started.
bool startHelper();
// The pid of the running helper, or 0: the one its record names, or, when the
// record names none that runs (it could not be written, a read-only home), one of
// this user's processes running the installed helper program.
qint64 runningHelperPid();

// The "LaunchD" part: stop, replace the entry, start.
void checkLaunchAgent();
// For the program's own start: the part replaces the entry alone, and the
// helper's stop and start (with the daily start's files) wait for
// restartHelperWhenDue(), which the main window calls once its first page is
// painted. Off by default: the part then does everything itself.
void setHelperRestartAfterFirstPaint(bool later);
// Stops the helper (when its entry was installed before the part ran) and starts
// it again, and writes the daily start, when the part left them for later; then
// runs done (at once when nothing was left). The old helper's end is waited for
// on the event loop, never in one piece: the window paints and takes input while
// a helper slow to end is given its time.
void restartHelperWhenDue(std::function<void()> done = {});
// Whether that restart is still under way.
bool helperRestartRunning();
// Completes a restart under way at once (waiting for the old helper as
// stopHelper does); stopHelper does so first.
void finishHelperRestart();

}  // namespace DriverMod
