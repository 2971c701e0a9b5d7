#pragma once
// The driver's installed file tree, made and brought up to date at every start:
// the folders (makeFolders), then the 19 driver parts (installDriverParts), each
// refreshed when it is not the same as the copy this program carries (a copy cut
// short included), copied when missing (under a temporary name, renamed into
// place once whole) and given its owner and mode. Every change runs as root through the administrator
// runner; every step advances the start-up progress bar.
//
// Failures to remove, copy or re-own a part (and to make a folder) are collected
// in fileErrors and listed together at the end, after which the program ends; a
// failed mode change is shown at once and ends only that part's check.
#include <QString>
#include <QStringList>

namespace DriverMod {

// Deployment failures, in the order they happened.
extern QStringList fileErrors;

// The 19 part keys, in the order of the deployment run.
const QStringList& partKeys();

// Owners of the installed parts. The system groups "wheel" and "admin" of the
// original tree are "root" and "lpadmin" here.
inline constexpr const char* kRootOwner = "root:root";
inline constexpr const char* kAdminOwner = "root:lpadmin";
inline constexpr const char* kAdminGroup = "lpadmin";

// The "Installing Updated Driver" notice shown while an older part is replaced.
QString updatingText();

// The exit status of a start that ended because administrator rights could not
// be had (no authentication agent, a refusal, no trusted helper).
inline constexpr int kNoRightsExitCode = 1;

// Makes the driver's folders. Empties fileErrors first (folder failures are kept
// for the list shown at the end of installDriverParts).
void makeFolders();
// Checks the 19 parts, saves the preferences, and when failures were collected
// shows them and ends the program (App::quiter set, quit with exit code 0).
//
// When administrator rights cannot be had for the run (the runner refused, and
// has said why in its one message), the run stops at that point, makeFolders as
// well: nothing more is checked (so the helper is not started either), nothing is
// listed, as every failure would only be a consequence, the preferences are not
// written, and the program ends with kNoRightsExitCode. A cancelled password
// prompt keeps its own way: App::quiter, exit code 0.
void installDriverParts();
// Checks and deploys one part (key compared without regard to case).
void checkDriverInstallation(const QString& key);
// True: the installed item may stay (it is whole and the same as the bundle's
// copy: size and bytes, link targets, folder entries; or the bundle has no copy),
// or it differed and has been removed. False: it could not be removed, or it is
// reached through a symbolic link.
bool checkNewer(const QString& installedItem, const QString& bundleCopy);
// Hands an existing item (recursively) to the real user and the group lpadmin,
// readable and writable by both, never by everyone.
void enableWriting(const QString& path);

// The program that "Utility" copies into the Utility folder; empty: the running
// program itself.
extern QString utilitySource;
// Whether the program runs from its installed copy in the Utility folder.
bool runningFromInstalledCopy();

// How far the whole start-up deployment (folders and parts) moves the progress
// bar when every step runs: the bar's maximum.
int progressSteps();

}  // namespace DriverMod
