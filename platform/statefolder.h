#ifndef NIVORA_PLATFORM_STATEFOLDER_H
#define NIVORA_PLATFORM_STATEFOLDER_H

class QString;

namespace platform {

// The user's own folder for what a program keeps about its runs, in Qt's form (forward
// slashes): on Linux $XDG_STATE_HOME, or ~/.local/state when that is not set; on Windows
// the local application data folder (%LOCALAPPDATA%). Empty when the system names none.
// The folder may not exist yet.
QString userStateFolder();

// The rule of the XDG base directories for the state folder: `xdgStateHome` (the value of
// XDG_STATE_HOME, empty when unset) when it is an absolute path, otherwise
// `home`/.local/state. Empty when neither gives an absolute path.
QString xdgStateFolder(const QString &xdgStateHome, const QString &home);

// Whether a new file can be made in `folder` by this process, found out by making one and
// removing it again: permission bits alone do not tell (access control lists, read-only
// file systems, security modules, and on Windows folder rights that no attribute shows).
bool canCreateFilesIn(const QString &folder);

} // namespace platform

#endif
