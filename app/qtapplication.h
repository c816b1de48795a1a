#ifndef NIVORA_APP_QTAPPLICATION_H
#define NIVORA_APP_QTAPPLICATION_H

#include <QApplication>
#include <QString>

// The program's application object: the failure-log path, the settings path and the
// one setting, the manual-close option.
class QtApplication : public QApplication
{
    Q_OBJECT

public:
    QtApplication(int &argc, char **argv);
    ~QtApplication() override;

    bool manualClose() const;
    void setManualClose(bool manualClose);
    // Where the failure log goes: beside the program file while that folder takes new
    // files; otherwise <user's state folder>/<name>/<name>.log (platform/statefolder.h),
    // whose folder is made here. Decided at the first call, for the rest of the run.
    QString logFile() const;

    void loadSettings();
    void saveSettings();

    // The running application object.
    static QtApplication *instance();

private:
    QString logFileBesideProgram;
    mutable QString logFilePath;
    QString registryPath;
    bool manualCloseOption;
};

#endif
