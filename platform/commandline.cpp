#include "platform/commandline.h"

#include <QString>
#include <QStringList>

namespace platform {

namespace {

// The second character of the first argument, lower-cased; only it ever decides.
bool secondCharacterIs(const QString &argument, QChar wanted)
{
    const QString lower = argument.toLower();
    return lower.size() >= 2 && lower.at(1) == wanted;
}

// The largest X window id: ids are 29 bits wide.
const quint64 largestXId = 0x1fffffff;

// The value of an ASCII digit in the base, or -1.
int digitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'f')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        value = u - 'A' + 10;
    return value < base ? value : -1;
}

bool isRootArgument(const QString &argument)
{
    return argument == QLatin1String("-root") || argument == QLatin1String("--root");
}

bool isWindowIdArgument(const QString &argument)
{
    return argument == QLatin1String("-window-id") || argument == QLatin1String("--window-id");
}

// --layer-shell anywhere after the program path.
bool asksForLayerShell(const QStringList &arguments)
{
    return arguments.indexOf(QStringLiteral("--layer-shell"), 1) > 0;
}

// The X11 hosts' arguments, when the list holds any: preview mode with the window they name.
// The host named by an id as written (source says where it came from), or why it cannot be one.
void takeWindowId(CommandLine &line, const QString &id, const QString &source, const QString &context)
{
    line.host = xWindowId(id);
    if (line.host)
        line.hostSource = source;
    else
        line.problem = QStringLiteral("%1%2: not an X window id").arg(context, source);
}

std::optional<CommandLine> readX11HostArguments(const QStringList &arguments,
                                                const std::optional<QString> &screenSaverWindow)
{
    QString root;                       // the -root argument as written, if any
    QString windowIdArgument;           // the last -window-id argument as written, if any
    std::optional<QString> windowId;    // and the id that follows it, if one does
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (isRootArgument(argument)) {
            root = argument;
        } else if (isWindowIdArgument(argument)) {
            windowIdArgument = argument;
            windowId.reset();
            if (i + 1 < arguments.size())
                windowId = arguments.at(++i);
        }
    }
    if (root.isEmpty() && windowIdArgument.isEmpty())
        return std::nullopt;

    CommandLine line;
    line.mode = Mode::Preview;
    const QString variable = QStringLiteral("XSCREENSAVER_WINDOW");
    if (!windowIdArgument.isEmpty()) {
        if (windowId)
            takeWindowId(line, *windowId, QStringLiteral("%1 %2").arg(windowIdArgument, *windowId), QString());
        else
            line.problem = QStringLiteral("%1: no window id follows").arg(windowIdArgument);
    } else if (screenSaverWindow) {
        takeWindowId(line, *screenSaverWindow, QStringLiteral("%1=%2").arg(variable, *screenSaverWindow),
                     root + QStringLiteral(": "));
    } else {
        line.problem = QStringLiteral("%1: %2 is not set").arg(root, variable);
    }
    return line;
}

// Takes the choices of the sky out of the argument list, wherever they stand; the first
// unusable one is reported and the rest of the list is read no further.
QStringList takeSkyOptions(const QStringList &arguments, CommandLine &line)
{
    QStringList rest;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool monitors = argument == QLatin1String("--monitors");
        const bool fps = argument == QLatin1String("--fps");
        if (i == 0 || !(monitors || fps || argument == QLatin1String("--no-lightning"))) {
            rest.append(argument);
            continue;
        }
        if (!monitors && !fps) {
            line.choices.lightning = false;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            line.badOption = QStringLiteral("%1: a value must follow").arg(argument);
            return rest;
        }
        const QString value = arguments.at(++i);
        const QString written = QStringLiteral("%1 %2").arg(argument, value);
        if (monitors) {
            line.choices.monitors = readMonitors(value);
            if (!line.choices.monitors)
                line.badOption = QStringLiteral("%1: choose each, span or primary").arg(written);
        } else {
            line.choices.frameRate = readFrameRate(value);
            if (!line.choices.frameRate)
                line.badOption = QStringLiteral("%1: the frame rate is a whole number from %2 to %3")
                                     .arg(written).arg(lowestFrameRate).arg(highestFrameRate);
        }
        if (!line.badOption.isEmpty())
            return rest;
    }
    return rest;
}

// The handle in a first argument of the form /c:HANDLE (any first character, c in any
// letter case), as the Windows settings page starts the program; 0 for anything else.
quintptr settingsOwner(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return 0;
    const QString &first = arguments.at(1);
    if (!secondCharacterIs(first, QLatin1Char('c')) || first.size() < 3 || first.at(2) != QLatin1Char(':'))
        return 0;
    return hostHandle(first.mid(3));
}

} // namespace

Mode selectMode(const QStringList &arguments)
{
    const int count = arguments.size() - 1;
    if (count == 1 && secondCharacterIs(arguments.at(1), QLatin1Char('s')))
        return Mode::FullScreen;
    if (count >= 2 && secondCharacterIs(arguments.at(1), QLatin1Char('p')))
        return Mode::Preview;
    return Mode::Configuration;
}

quintptr hostHandle(const QString &text)
{
    const uint value = text.toUInt(nullptr, 10);
    return static_cast<quintptr>(value);
}

quintptr xWindowId(const QString &text)
{
    int base = 10;
    int start = 0;
    if (text.size() > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        base = 16;
        start = 2;
    }
    if (text.size() <= start)
        return 0;
    quint64 value = 0;
    for (int i = start; i < text.size(); ++i) {
        const int digit = digitValue(text.at(i), base);
        if (digit < 0)
            return 0;
        value = value * quint64(base) + quint64(digit);
        // Stopping here also keeps the sum far from overflowing.
        if (value > largestXId)
            return 0;
    }
    return static_cast<quintptr>(value);
}

namespace {

// The Windows screen-saver host's command line.
CommandLine readWindowsCommandLine(const QStringList &arguments)
{
    CommandLine line;
    line.mode = selectMode(arguments);
    if (line.mode == Mode::Preview)
        line.host = hostHandle(arguments.at(2));
    else if (line.mode == Mode::Configuration)
        line.owner = settingsOwner(arguments);
    return line;
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, const std::optional<QString> &screenSaverWindow,
                            HostConventions conventions)
{
    if (conventions == HostConventions::Windows)
        return readWindowsCommandLine(arguments);
    CommandLine options;
    const QStringList rest = takeSkyOptions(arguments, options);
    std::optional<CommandLine> line;
    if (asksForLayerShell(rest)) {
        line = CommandLine();
        line->mode = Mode::LayerShell;
    } else {
        line = readX11HostArguments(rest, screenSaverWindow);
    }
    if (!line)
        line = readWindowsCommandLine(rest);
    line->choices = options.choices;
    line->badOption = options.badOption;
    return *line;
}

Information readInformationRequest(const QStringList &arguments, HostConventions conventions)
{
    if (conventions != HostConventions::WindowsAndX11 || arguments.size() < 2)
        return Information::None;
    const QString &first = arguments.at(1);
    if (first == QLatin1String("-h") || first == QLatin1String("--help"))
        return Information::Help;
    if (first == QLatin1String("--version"))
        return Information::Version;
    return Information::None;
}

} // namespace platform
