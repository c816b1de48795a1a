#ifndef NIVORA_WINDOWS_SCREENFOLLOW_H
#define NIVORA_WINDOWS_SCREENFOLLOW_H

#include "platform/skychoices.h"

#include <QList>
#include <QRect>

#include <functional>

class QObject;
class QScreen;

// What the windows that cover every screen (full screen, the layer shell's background)
// share: when to look at the screens again, and what each screen's window shows.
namespace screenfollow {

// Calls `follow` whenever a screen comes, goes or changes its geometry, and when another
// becomes the primary one, for as long as `owner` lives.
void onScreenChanges(QObject *owner, const std::function<void()> &follow);

// Whether the window on `screen` is black rather than the sky: with the primary monitor
// only, every other one.
bool blackOn(platform::Monitors monitors, QScreen *screen);

// The bounding box of `screens`: the whole picture of one sky across them all.
QRect desk(const QList<QScreen *> &screens);

} // namespace screenfollow

#endif
