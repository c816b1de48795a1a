#ifndef NIVORA_DIALOGS_QTDIALOGSETTING_H
#define NIVORA_DIALOGS_QTDIALOGSETTING_H

#include "dialogs/qtdialog.h"

class QCheckBox;
class QComboBox;
class QtNivora;

// The window of configuration mode: a live preview, the manual-close check box, the choices
// of the sky (monitors, lightning, frame rate), a link to a tune, "About..." and Close. Each
// choice the user makes is in force at once, and the preview shows the lightning and frame
// rate chosen; everything is saved at every change, when the session ends and when the
// dialog is destroyed.
class QtDialogSetting : public QtDialog
{
    Q_OBJECT

public:
    explicit QtDialogSetting(QWidget *parent);
    ~QtDialogSetting() override;

private:
    // The live preview, or a black box of the same size where widgets stay raster; `sky`
    // is set to the preview when there is one.
    QWidget *makePreview(QtNivora **sky);
    QCheckBox *makeManualClose();
    QComboBox *makeMonitors();
    QCheckBox *makeLightning(QtNivora *sky);
    QComboBox *makeFrameRate(QtNivora *sky);
};

#endif
