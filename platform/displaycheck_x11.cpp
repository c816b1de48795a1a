#include "platform/displaycheck.h"

#include "platform/compositor.h"

#include <QStringList>

#include <algorithm>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The value that follows an option of Qt's own ("-platform", "-display"), which Qt also
// takes with two dashes; the last one counts, as in Qt.
QString optionValue(const QStringList &arguments, const QString &option)
{
    QString value;
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1Char('-') + option || arguments.at(i) == QLatin1String("--") + option)
            value = arguments.at(i + 1);
    }
    return value;
}

// The platforms Qt is asked for, in order: those named on the command line or in
// QT_QPA_PLATFORM (a list separated by semicolons, each with options after a colon), without
// their options; empty when none is named.
QStringList platformNames(const QStringList &arguments)
{
    QString platforms = optionValue(arguments, QStringLiteral("platform"));
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    QStringList names;
    const QStringList entries = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        names.append(entry.section(QLatin1Char(':'), 0, 0));
    return names;
}

bool isWaylandPlatform(const QString &name)
{
    return name.startsWith(QLatin1String("wayland"));
}

// Whether Qt will use its X11 platform and nothing else, xcb when none is named.
bool usesX11Alone(const QStringList &arguments)
{
    const QStringList names = platformNames(arguments);
    for (const QString &name : names) {
        if (name != QLatin1String("xcb"))
            return false;
    }
    return true;
}

// Whether Qt will use its Wayland platform and nothing else.
bool usesWaylandAlone(const QStringList &arguments)
{
    const QStringList names = platformNames(arguments);
    return names.size() == 1 && isWaylandPlatform(names.first());
}

// Qt's Wayland platform meets a compositor it cannot reach with an abort as well.
QString waylandProblem()
{
    QString problem;
    wl_display *display = connectToCompositor(problem);
    if (display)
        wl_display_disconnect(display);
    return problem;
}

} // namespace

QString displayProblem(const QStringList &arguments)
{
    if (usesWaylandAlone(arguments))
        return waylandProblem();
    if (!usesX11Alone(arguments))
        return QString();
    QString name = optionValue(arguments, QStringLiteral("display"));
    if (name.isEmpty())
        name = qEnvironmentVariable("DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("cannot open display: DISPLAY is not set");
    xcb_connection_t *connection = xcb_connect(name.toLocal8Bit().constData(), nullptr);
    const bool opened = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return opened ? QString() : QStringLiteral("cannot open display %1").arg(name);
}

bool mayUseWayland(const QStringList &arguments)
{
    const QStringList names = platformNames(arguments);
    return std::any_of(names.cbegin(), names.cend(), isWaylandPlatform);
}

} // namespace platform
