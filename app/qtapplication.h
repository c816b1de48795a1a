#ifndef NIVORA_APP_QTAPPLICATION_H
#define NIVORA_APP_QTAPPLICATION_H

#include "platform/skychoices.h"

#include <QApplication>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>

// The program's application object: the failure-log path, the settings path and the
// settings: the manual-close option and the choices of the sky (monitors, lightning, frame
// rate), all stored side by side as text.
class QtApplication : public QApplication
{
    Q_OBJECT

public:
    QtApplication(int &argc, char **argv);
    ~QtApplication() override;

    bool manualClose() const;
    void setManualClose(bool manualClose);

    // The choices of the sky in force: those given for this run where there are any, else
    // the stored ones (their defaults where nothing readable is stored).
    platform::Monitors monitors() const;
    bool lightning() const;
    int frameRate() const;
    // The user's new choice: stored by the next saveSettings(), and in force from now on,
    // over a choice given for the run.
    void setMonitors(platform::Monitors monitors);
    void setLightning(bool lightning);
    void setFrameRate(int framesPerSecond);
    // The frame rate the widgets draw at: frameRate(), halved on battery power
    // (platform::batteryFrameRate).
    int drawingFrameRate() const;
    // Gives `apply` drawingFrameRate() now, and again whenever the machine goes on battery or
    // back on mains power, for as long as `receiver` lives. The power source is asked once
    // the first frame of a render widget `receiver` is on the screen (of any other receiver,
    // at the next turn of the event loop): until then the machine counts as on mains power.
    void followDrawingFrameRate(QObject *receiver, const std::function<void(int)> &apply);
    // Choices for this run alone (the X11 hosts' command-line options); never saved.
    void setRunChoices(const platform::SkyChoices &choices);
    // Where the failure log goes: beside the program file while that folder takes new
    // files; otherwise <user's state folder>/<name>/<name>.log (platform/statefolder.h),
    // whose folder is made here. Decided at the first call, for the rest of the run.
    QString logFile() const;

    void loadSettings();
    void saveSettings();

    // The running application object.
    static QtApplication *instance();

signals:
    // The power source told of a change: drawingFrameRate() may be another.
    void powerSourceChanged();

private:
    // Follows the power source after `receiver`'s first frame when it is an OpenGL widget,
    // else at the next turn of the event loop. A widget that never presents a frame (kept
    // raster) draws nothing whose rate would matter.
    void followPowerSourceAfterFirstFrame(QObject *receiver);
    // Opens the power source and follows it, once.
    void followPowerSource();

    QString logFileBesideProgram;
    mutable QString logFilePath;
    QString registryPath;
    bool manualCloseOption;
    platform::SkyChoices stored;
    platform::SkyChoices forRun;
    bool followingPowerSource = false;
    // The first-frame signals that will start following the power source.
    QList<QMetaObject::Connection> firstFrameWaits;
};

#endif
