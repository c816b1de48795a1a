#include "platform/skychoices.h"

#include <QVariant>
#include <QtMath>

namespace platform {

namespace {

struct MonitorsName
{
    Monitors monitors;
    const char *text;
};

const MonitorsName monitorsNames[] = {
    {Monitors::Each, "Each"},
    {Monitors::Span, "Span"},
    {Monitors::Primary, "Primary"},
};

} // namespace

QString monitorsText(Monitors monitors)
{
    for (const MonitorsName &name : monitorsNames) {
        if (name.monitors == monitors)
            return QLatin1String(name.text);
    }
    return QLatin1String(monitorsNames[0].text);
}

std::optional<Monitors> readMonitors(const QString &text)
{
    for (const MonitorsName &name : monitorsNames) {
        if (text.compare(QLatin1String(name.text), Qt::CaseInsensitive) == 0)
            return name.monitors;
    }
    return std::nullopt;
}

QString switchText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<bool> readSwitch(const QString &text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int> readFrameRate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value < lowestFrameRate || value > highestFrameRate)
        return std::nullopt;
    return value;
}

int frameInterval(int framesPerSecond)
{
    return qRound(1000.0 / qBound(lowestFrameRate, framesPerSecond, highestFrameRate));
}

std::optional<QString> storedText(const QVariant &value)
{
    if (value.userType() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace platform
