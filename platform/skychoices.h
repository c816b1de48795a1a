#ifndef NIVORA_PLATFORM_SKYCHOICES_H
#define NIVORA_PLATFORM_SKYCHOICES_H

#include <QString>

#include <optional>

class QVariant;

namespace platform {

// The user's choices for the sky beside the manual-close option: how the monitors are used,
// whether lightning flashes, and how many frames a second are drawn. Stored as text
// ("Span", "false", "30"), read back here; a text that cannot be read gives nothing, and the
// caller keeps the default.

enum class Monitors {
    Each,    // a window per monitor, each with a picture of its own
    Span,    // one picture over the bounding box of all monitors, each showing its part
    Primary, // the picture on the primary monitor, the others black
};

const Monitors defaultMonitors = Monitors::Each;
const bool defaultLightning = true;
const int defaultFrameRate = 40; // a repaint every 25 ms
const int lowestFrameRate = 5;
const int highestFrameRate = 40;

// "Each", "Span" or "Primary", as stored.
QString monitorsText(Monitors monitors);
// One of those names in any letter case.
std::optional<Monitors> readMonitors(const QString &text);

// "true" or "false", as stored.
QString switchText(bool on);
// "true" or "false" in any letter case.
std::optional<bool> readSwitch(const QString &text);

// A decimal whole number from lowestFrameRate to highestFrameRate, blanks around it allowed.
std::optional<int> readFrameRate(const QString &text);

// The milliseconds between two repaints at a frame rate: 25 at 40, 33 at 30, 200 at 5.
int frameInterval(int framesPerSecond);

// Choices given for one run (on the command line), each unset where the stored one holds.
struct SkyChoices
{
    std::optional<Monitors> monitors;
    std::optional<bool> lightning;
    std::optional<int> frameRate;
};

// The text of a stored value, which must be text: a registry value of another type (a
// DWORD, binary data) or a list gives nothing.
std::optional<QString> storedText(const QVariant &value);

} // namespace platform

#endif
