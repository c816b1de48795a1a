// The command line with the X11 hosts' arguments: any argument list and any value of
// XSCREENSAVER_WINDOW. The Windows conventions read every list exactly as selectMode and
// hostHandle do; the X11 conventions differ only where a host argument is in the list,
// and then name either a plausible X window or a reason for the user, never both. Every
// argument also goes through the X window id parser: a number it accepts is one that the
// plain digits spell, within 29 bits.
#include "fuzzinput.h"
#include "platform/commandline.h"

#include <QStringList>

#include <cstdlib>

namespace {

bool isHostArgument(const QString &argument)
{
    return argument == QLatin1String("-root") || argument == QLatin1String("--root")
        || argument == QLatin1String("-window-id") || argument == QLatin1String("--window-id");
}

void checkWindowId(const QString &text)
{
    const quint64 id = platform::xWindowId(text);
    if (id > 0x1fffffffu)
        std::abort();
    if (id == 0)
        return;
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? text.mid(2) : text;
    for (const QChar c : digits) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
        if (!ok)
            std::abort();
    }
    bool parsed = false;
    if (digits.toULongLong(&parsed, hex ? 16 : 10) != id || !parsed)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Pieces are separated by NUL: the first is XSCREENSAVER_WINDOW (not set when empty),
    // the others are the arguments.
    const QStringList pieces = fuzzText(data, size).split(QChar(0));
    if (pieces.isEmpty())
        return 0;
    const std::optional<QString> screenSaverWindow =
        pieces.first().isEmpty() ? std::nullopt : std::optional<QString>(pieces.first());
    QStringList arguments{QStringLiteral("/usr/bin/nivora")};
    arguments += pieces.mid(1);
    for (const QString &piece : pieces)
        checkWindowId(piece);

    const platform::CommandLine windows =
        platform::readCommandLine(arguments, screenSaverWindow, platform::HostConventions::Windows);
    const platform::Mode mode = platform::selectMode(arguments);
    if (windows.mode != mode || !windows.hostSource.isEmpty() || !windows.problem.isEmpty())
        std::abort();
    if (windows.host != (mode == platform::Mode::Preview ? platform::hostHandle(arguments.at(2)) : 0))
        std::abort();

    // -h, --help and --version count as the first argument only, and only on X11.
    if (platform::readInformationRequest(arguments, platform::HostConventions::Windows) != platform::Information::None)
        std::abort();
    const QString first = arguments.size() > 1 ? arguments.at(1) : QString();
    const bool asksForInformation = first == QLatin1String("-h") || first == QLatin1String("--help")
        || first == QLatin1String("--version");
    if ((platform::readInformationRequest(arguments, platform::HostConventions::WindowsAndX11)
         != platform::Information::None) != asksForInformation)
        std::abort();

    const platform::CommandLine x11 =
        platform::readCommandLine(arguments, screenSaverWindow, platform::HostConventions::WindowsAndX11);
    // --layer-shell after the program path wins over everything, with nothing else to say
    // (unless a choice before it took it for its value, or stopped the reading).
    if (arguments.indexOf(QStringLiteral("--layer-shell"), 1) > 0) {
        if (x11.badOption.isEmpty()
            && (x11.mode != platform::Mode::LayerShell || x11.host != 0 || !x11.problem.isEmpty()))
            std::abort();
        return 0;
    }
    bool hostArguments = false;
    for (const QString &argument : arguments)
        hostArguments = hostArguments || isHostArgument(argument);
    if (!hostArguments) {
        if (x11.mode != windows.mode || x11.host != windows.host || !x11.hostSource.isEmpty() || !x11.problem.isEmpty())
            std::abort();
        return 0;
    }
    if (x11.mode != platform::Mode::Preview || x11.host > 0x1fffffffu)
        std::abort();
    const bool named = x11.host != 0 && !x11.hostSource.isEmpty() && x11.problem.isEmpty();
    const bool explained = x11.host == 0 && x11.hostSource.isEmpty() && !x11.problem.isEmpty();
    if (named == explained)
        std::abort();
    return 0;
}
