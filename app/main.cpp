#include "app/modewindows.h"
#include "app/qtapplication.h"
#include "app/usagetext.h"
#include "platform/commandline.h"
#include "platform/displaycheck.h"
#include "platform/displaywatch.h"
#include "platform/hostwindow.h"
#ifdef NIVORA_LAYER_SHELL
#include "platform/layershell.h"
#endif
#include "platform/quitsignal.h"
#include "render/openglcheck.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// One line on standard error, "program: problem", before any Qt object exists.
void sayProblem(char **argv, const QString &problem)
{
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(problem));
    std::fflush(stderr);
}

// An unusable choice on the command line (--fps 0) is said on one line of standard error,
// before anything opens a display; the program then ends with exit code 2.
bool rejectBadOption(int argc, char **argv)
{
    const QString problem = platform::readCommandLine(argumentList(argc, argv)).badOption;
    if (problem.isEmpty())
        return false;
    sayProblem(argv, problem);
    return true;
}

// The preview's host window as the command line named it: "--window-id 0x1a00007",
// "/p 1234".
QString hostText(const platform::CommandLine &commandLine, const QStringList &arguments)
{
    // The Windows form: "/p HANDLE", the handle second.
    return !commandLine.hostSource.isEmpty() || arguments.size() < 3
        ? commandLine.hostSource
        : QStringLiteral("%1 %2").arg(arguments.at(1), arguments.at(2));
}

// A preview whose handle names no window: that handle, as written, and why; an empty
// string in every other case.
QString missingHost(const platform::CommandLine &commandLine, const QStringList &arguments)
{
    if (commandLine.mode != platform::Mode::Preview || platform::isHostWindow(commandLine.host))
        return QString();
    return QStringLiteral("%1: no such window").arg(hostText(commandLine, arguments));
}

// Why the compositor's background layer cannot be had: a build without it, no compositor,
// or one without the protocol. Empty when it can.
QString layerShellProblem()
{
#ifdef NIVORA_LAYER_SHELL
    return platform::layerShellProblem();
#else
    return QStringLiteral("--layer-shell: this build has no Wayland layer shell");
#endif
}

// Surroundings the program cannot run in: no display to open, a preview without its host
// window, or a layer shell without its compositor. Said on one line of standard error before
// the application object exists, so that no window is made and no shader compiled; the
// program then ends with exit code 1. A preview's window is looked for here only when Qt
// cannot end up on Wayland, where no X window serves (checkPreviewHost).
bool rejectUnusableSurroundings(int argc, char **argv)
{
    const QStringList arguments = argumentList(argc, argv);
    const platform::CommandLine commandLine = platform::readCommandLine(arguments);
    QString problem;
    if (commandLine.mode == platform::Mode::LayerShell) {
        problem = layerShellProblem();
    } else {
        // What the command line alone tells first; the window is looked for on the display.
        problem = commandLine.mode == platform::Mode::Preview ? commandLine.problem : QString();
        if (problem.isEmpty())
            problem = platform::displayProblem(arguments);
        if (problem.isEmpty() && !platform::mayUseWayland(arguments))
            problem = missingHost(commandLine, arguments);
    }
    if (problem.isEmpty())
        return false;
    sayProblem(argv, problem);
    return true;
}

// The preview's host window once the platform is known: on Wayland there is none to draw
// into (the command line asks for something this window system does not have, exit code
// 2); elsewhere it must exist (exit code 1). 0 when the preview can go on.
int checkPreviewHost(char **argv, const platform::CommandLine &commandLine)
{
    const QStringList arguments = QCoreApplication::arguments();
    if (platform::onWayland()) {
        sayProblem(argv, QStringLiteral("%1: no preview on Wayland, which has no X windows to draw into")
                             .arg(hostText(commandLine, arguments)));
        return 2;
    }
    const QString problem = platform::mayUseWayland(arguments) ? missingHost(commandLine, arguments) : QString();
    if (problem.isEmpty())
        return 0;
    sayProblem(argv, problem);
    return 1;
}

// --help and --version answer on standard output, before anything opens a display.
bool answerInformationRequest(int argc, char **argv)
{
    const QStringList arguments = argumentList(argc, argv);
    QString text;
    switch (platform::readInformationRequest(arguments)) {
    case platform::Information::None:
        return false;
    case platform::Information::Help:
        text = usageText();
        break;
    case platform::Information::Version:
        text = versionText();
        break;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (answerInformationRequest(argc, argv))
        return 0;
    if (rejectBadOption(argc, argv))
        return 2;
    if (rejectUnusableSurroundings(argc, argv))
        return 1;
    [[maybe_unused]] const bool layerShell = platform::readCommandLine(argumentList(argc, argv)).mode == platform::Mode::LayerShell;
#ifdef NIVORA_LAYER_SHELL
    // Before the application object: it picks its platform and shell as it is made.
    if (layerShell)
        platform::useLayerShell();
#endif
    QtApplication application(argc, argv);
    platform::quitOnTerminationRequest();
    platform::endWithDisplayServer();
#ifdef NIVORA_LAYER_SHELL
    if (layerShell)
        platform::endWithCompositor();
#endif
    int result = 0;
    {
        const platform::CommandLine commandLine = platform::readCommandLine(QCoreApplication::arguments());
        if (commandLine.mode == platform::Mode::Preview) {
            if (const int refused = checkPreviewHost(argv, commandLine))
                return refused;
        }
        application.setRunChoices(commandLine.choices);
        // Before the first window: an OpenGL without shaders gets black raster windows.
        openglcheck::keepWidgetsRasterWithoutShaders();
        const ModeWindows windows(commandLine);
        result = QApplication::exec();
    }
    return result;
}
