#ifndef NIVORA_PLATFORM_URLOPENER_H
#define NIVORA_PLATFORM_URLOPENER_H

class QUrl;

namespace platform {

// Opens a web address in the desktop's browser, through QDesktopServices::openUrl (so a
// handler that the application sets for the scheme takes it), and returns whether it was
// handed on. Only http and https addresses are opened; any other is refused (false).
//
// X11: the program, on creating its application object, sets its own handler for http
// and https in place of Qt's way (which starts the browser with SIGPIPE ignored). The
// browser is the first of xdg-open found on PATH, the program that DEFAULT_BROWSER names,
// the one BROWSER names (a name looked up on PATH, or a path): the order in which Qt
// picks one. It starts as a program of its own, in a session of its own, with every
// signal at its default and none blocked, whatever this process ignores or blocks; the
// address is its one argument, and no shell reads it. Its end is waited for, so that it
// leaves no zombie. Windows: the shell's handler for the address (ShellExecute).
bool openWebAddress(const QUrl &url);

} // namespace platform

#endif
