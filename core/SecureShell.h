#pragma once
// Administrator commands and the file operations built on them. Everything runs
// as one argv through ov::privilegedRunner() (never a shell text), one command at
// a time, the caller waiting while the window keeps painting.
//
// A command counts as done only when it ran and ended with exit status 0; a
// command that ran and failed is reported as a failure.
//
// The file operations never act through a symbolic link: a target (or a folder
// above it, inside the installed tree's root) that is a symbolic link is refused
// before anything runs, copies keep links as links, and owners of links are
// changed on the link itself.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/CommandRunner.h"

namespace MainMod {

// Runs argv as root and waits for it. True when it ran and exited with 0.
bool doSecureShell(const QStringList& argv, const ov::RunOptions& opt = {});
// Runs argv as root and returns its standard output (empty when it could not run).
QString doSecureShellString(const QStringList& argv, const ov::RunOptions& opt = {});
// The whole result: started, exit status, standard output and standard error.
ov::CommandResult doSecureShellResult(const QStringList& argv, const ov::RunOptions& opt = {});

// Copies source (a file or a folder with everything in it) into destFolder,
// keeping its mode and modification time: copied under a temporary name in
// destFolder (ov::temporaryName) and renamed over the name once whole, so that a
// copy cut short leaves nothing under the name (and its temporary copy is removed,
// or swept by the next copy of the name). A folder already under the name is not
// replaced (the copy fails).
bool ShellCopy(const QString& source, const QString& destFolder);
// Makes one folder (its parent must exist), mode 0755 whatever the umask.
bool ShellMakeFolder(const QString& path);
// Makes a folder and every missing folder above it, each mode 0755.
bool ShellMakePath(const QString& path);
// Removes a file or a folder with everything in it (a link is removed, not followed).
bool ShellRemove(const QString& path);
// Gives path (recursively) the owner and group "user:group"; runs nothing when
// the item and everything in it already have them.
bool ShellSetOwner(const QString& path, const QString& ownerAndGroup);
// Sets the mode (octal text such as "755", or a symbolic mode) recursively.
bool ShellSetMode(const QString& path, const QString& mode);
// Replaces the file at path with bytes, atomically (written next to it, then
// renamed over it), owned by root with the given mode.
bool ShellWriteFile(const QString& path, const QByteArray& bytes, const QString& mode);

// Whether a file operation may act on path: absolute, no ".." and no control
// characters, and neither path nor any folder above it (below the installed
// tree's root, or from "/" for paths outside it) is a symbolic link.
bool isSafeTarget(const QString& path, QString* why = nullptr);

// "user:group" of the item itself (links not followed); empty when it is missing.
QString ownerOf(const QString& path);
// The item's permission bits as octal text without a leading zero ("755");
// empty when it is missing. Links are not followed.
QString modeText(const QString& path);

}  // namespace MainMod
