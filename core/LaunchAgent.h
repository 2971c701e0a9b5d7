#pragma once
// The helper application's autostart entry: the last driver part ("LaunchD").
// At every start the helper (OLibHelper) is stopped by the pid it recorded, the
// system-wide autostart entry that starts it at login is written afresh
// (atomically, root-owned, mode 0644), and the helper is started again.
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

// The entry's text for a start at the given local time: UTF-8, one line feed
// after every line. Hour and minute of the start are recorded without leading
// zeros.
QByteArray launchAgentText(const QTime& at);
// The clock the entry's time comes from (tests set a fixed one; empty: now).
extern std::function<QTime()> agentClock;

// Stops the helper whose pid is recorded, when that pid is still the helper run
// by this user. True when no helper runs afterwards.
bool stopHelper();
// Starts the installed helper, detached. True when it started.
bool startHelper();
// The pid of the running helper, or 0.
qint64 runningHelperPid();

// The "LaunchD" part: stop, replace the entry, start.
void checkLaunchAgent();

}  // namespace DriverMod
