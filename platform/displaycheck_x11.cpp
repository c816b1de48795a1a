#include "platform/displaycheck.h"

#include <QStringList>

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

// Whether Qt will use its X11 platform and nothing else: the platform named on the command
// line or in QT_QPA_PLATFORM (a list separated by semicolons, each with options after a
// colon), xcb when none is named.
bool usesX11Alone(const QStringList &arguments)
{
    QString platforms = optionValue(arguments, QStringLiteral("platform"));
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QStringList names = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : names) {
        if (entry.section(QLatin1Char(':'), 0, 0) != QLatin1String("xcb"))
            return false;
    }
    return true;
}

} // namespace

QString displayProblem(const QStringList &arguments)
{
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

} // namespace platform
