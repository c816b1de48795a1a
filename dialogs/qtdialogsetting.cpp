#include "dialogs/qtdialogsetting.h"

#include "app/qtapplication.h"
#include "dialogs/qtdialogabout.h"
#include "dialogs/qtframeseparator.h"
#include "dialogs/qtlabelhttp.h"
#include "render/openglcheck.h"
#include "render/qtnivora.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {

// AC/DC, "Thunderstruck": the official video.
const char musicUrl[] = "https://www.youtube.com/watch?v=v2AC41dglnM";

} // namespace

QtDialogSetting::QtDialogSetting(QWidget *parent)
    : QtDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogSetting"));

    // An OpenGL without shaders keeps the widgets raster, and an OpenGL widget would keep
    // the dialog itself from the screen: a black box of the same size stands in.
    QWidget *preview = nullptr;
    if (openglcheck::widgetsStayRaster()) {
        preview = new QWidget(this);
        preview->setObjectName(QStringLiteral("BlackPreview"));
        preview->setFixedSize(QtNivora::inchBox(this) * 2);
        QPalette black = preview->palette();
        black.setColor(QPalette::Window, Qt::black);
        preview->setPalette(black);
        preview->setAutoFillBackground(true);
    } else {
        preview = new QtNivora(this, Qt::WindowFlags());
    }
    auto *separator = new QtFrameSeparator(this);

    // The key stays as it is in every language: it is what the user presses.
    auto *manualClose = new QCheckBox(tr("Manual close (%1)").arg(QStringLiteral("ALT+F4")), this);
    manualClose->setChecked(QtApplication::instance()->manualClose());
    // clicked, not toggled: only the user's click or key press changes the option.
    connect(manualClose, &QAbstractButton::clicked, this,
            [](bool checked) { QtApplication::instance()->setManualClose(checked); });

    const QString tune = tr("%1 %2 Recommended tune %3 %4")
                             .arg(QChar(0x2669), QChar(0x266A), QChar(0x266B), QChar(0x266C));
    auto *music = new QtLabelHttp(QString::fromLatin1(musicUrl), tune, this);
    music->setAlignment(Qt::AlignCenter);

    auto *buttons = new QDialogButtonBox(this);
    auto *about = new QPushButton(tr("About..."), buttons);
    about->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView));
    buttons->addButton(about, QDialogButtonBox::ActionRole);
    connect(about, &QAbstractButton::clicked, this, [this] {
        // A QPointer, because a dialog running its own event loop may see its parent go.
        QPointer<QtDialogAbout> dialog = new QtDialogAbout(this);
        dialog->exec();
        delete dialog;
    });

    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);

    auto *layout = new QFormLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addRow(preview);
    layout->addRow(separator);
    layout->addRow(manualClose);
    layout->addRow(music);
    layout->addRow(buttons);
}

QtDialogSetting::~QtDialogSetting()
{
    QtApplication::instance()->saveSettings();
}
