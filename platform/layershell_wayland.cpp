#include "platform/layershell.h"

#include "platform/compositor.h"

#include <LayerShellQt/Shell>
#include <LayerShellQt/Window>

#include <QMessageLogContext>
#include <QScreen>
#include <QWindow>

#include <wayland-client.h>

#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

const char protocolName[] = "zwlr_layer_shell_v1";

extern "C" void onGlobal(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, protocolName) == 0)
        *static_cast<bool *>(data) = true;
}

extern "C" void onGlobalRemoved(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemoved};

// Whether the compositor lists the protocol among its globals. LayerShellQt cannot be asked:
// it only finds out once Qt's connection exists, and then leaves the windows without a role.
bool offersLayerShell(wl_display *display)
{
    bool offered = false;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    return answered && offered;
}

// Qt's Wayland platform says that its connection broke, and ends the process itself: with
// exit code 1 after a warning in some versions, with an abort (and a core dump) after a fatal
// message in others. Its message is the one sign of it that every version gives.
const char brokenConnection[] = "The Wayland connection";

QtMessageHandler previousHandler = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        && message.startsWith(QLatin1String(brokenConnection))) {
        static const char line[] = "The Wayland compositor is gone; ending.\n";
        const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
        (void)written;
        // Not exit(): the windows' tear-down would talk to the compositor that is gone.
        ::_exit(1);
    }
    // Qt's own handler when no other was installed before.
    previousHandler(type, context, message);
}

} // namespace

QString layerShellProblem()
{
    QString problem;
    wl_display *display = connectToCompositor(problem);
    if (!display)
        return QStringLiteral("--layer-shell: ") + problem;
    const bool offered = offersLayerShell(display);
    wl_display_disconnect(display);
    if (offered)
        return QString();
    return QStringLiteral("--layer-shell: the Wayland compositor offers no layer shell (%1)")
        .arg(QLatin1String(protocolName));
}

void useLayerShell()
{
    // Whatever the session asks Qt for: the surfaces exist on Wayland alone.
    qputenv("QT_QPA_PLATFORM", "wayland");
    LayerShellQt::Shell::useLayerShell();
}

void putOnBackground(QWindow *window, QScreen *screen)
{
    window->setScreen(screen);
    LayerShellQt::Window *surface = LayerShellQt::Window::get(window);
    surface->setLayer(LayerShellQt::Window::LayerBackground);
    surface->setAnchors(LayerShellQt::Window::Anchors(LayerShellQt::Window::AnchorTop)
                        | LayerShellQt::Window::AnchorBottom | LayerShellQt::Window::AnchorLeft
                        | LayerShellQt::Window::AnchorRight);
    // -1: the surface covers the whole output, panels included, and moves nothing aside.
    surface->setExclusiveZone(-1);
    surface->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    surface->setDesiredOutput(screen);
    surface->setScope(QStringLiteral("nivora"));
}

void endWithCompositor()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(onMessage);
}

} // namespace platform
