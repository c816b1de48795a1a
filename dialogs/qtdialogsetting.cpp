#include "dialogs/qtdialogsetting.h"

#include "app/qtapplication.h"
#include "dialogs/qtdialogabout.h"
#include "dialogs/qtframeseparator.h"
#include "dialogs/qtlabelhttp.h"
#include "platform/skychoices.h"
#include "render/openglcheck.h"
#include "render/qtnivora.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSessionManager>
#include <QStyle>

namespace {

// AC/DC, "Thunderstruck": the official video.
const char musicUrl[] = "https://www.youtube.com/watch?v=v2AC41dglnM";

// The frame rates offered, fastest first; a stored rate between them is offered too.
const int offeredFrameRates[] = {40, 30, 20, 10};

// Every choice is stored as soon as it is made: a session that ends (logoff, shutdown) may
// end the process before the dialog is ever destroyed.
void save()
{
    QtApplication::instance()->saveSettings();
}

} // namespace

QtDialogSetting::QtDialogSetting(QWidget *parent)
    : QtDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogSetting"));

    QtNivora *sky = nullptr;
    QWidget *preview = makePreview(&sky);
    auto *separator = new QtFrameSeparator(this);
    QCheckBox *manualClose = makeManualClose();
    QComboBox *monitors = makeMonitors();
    QCheckBox *lightning = makeLightning(sky);
    QComboBox *frameRate = makeFrameRate(sky);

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
    layout->addRow(tr("Monitors:"), monitors);
    layout->addRow(lightning);
    layout->addRow(tr("Frame rate:"), frameRate);
    layout->addRow(music);
    layout->addRow(buttons);

    // Windows asks before the session ends (WM_QUERYENDSESSION; Qt's commit-data request)
    // and ends the process soon after: everything is written then as well.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [] { save(); });
}

QtDialogSetting::~QtDialogSetting()
{
    QtApplication::instance()->saveSettings();
}

QWidget *QtDialogSetting::makePreview(QtNivora **sky)
{
    // An OpenGL without shaders keeps the widgets raster, and an OpenGL widget would keep
    // the dialog itself from the screen: a black box of the same size stands in.
    if (openglcheck::widgetsStayRaster()) {
        auto *black = new QWidget(this);
        black->setObjectName(QStringLiteral("BlackPreview"));
        black->setFixedSize(QtNivora::inchBox(this) * 2);
        QPalette palette = black->palette();
        palette.setColor(QPalette::Window, Qt::black);
        black->setPalette(palette);
        black->setAutoFillBackground(true);
        *sky = nullptr;
        return black;
    }
    *sky = new QtNivora(this, Qt::WindowFlags());
    QtApplication *app = QtApplication::instance();
    (*sky)->setLightning(app->lightning());
    QtNivora *preview = *sky;
    app->followDrawingFrameRate(preview, [preview](int rate) { preview->setFrameRate(rate); });
    return *sky;
}

QCheckBox *QtDialogSetting::makeManualClose()
{
    // The key stays as it is in every language: it is what the user presses.
    auto *box = new QCheckBox(tr("Manual close (%1)").arg(QStringLiteral("ALT+F4")), this);
    box->setObjectName(QStringLiteral("ManualClose"));
    box->setChecked(QtApplication::instance()->manualClose());
    // clicked, not toggled: only the user's click or key press changes the option.
    connect(box, &QAbstractButton::clicked, this,
            [](bool checked) {
                QtApplication::instance()->setManualClose(checked);
                save();
            });
    return box;
}

QComboBox *QtDialogSetting::makeMonitors()
{
    auto *box = new QComboBox(this);
    box->setObjectName(QStringLiteral("Monitors"));
    box->addItem(tr("Each monitor"), int(platform::Monitors::Each));
    box->addItem(tr("One picture across all monitors"), int(platform::Monitors::Span));
    box->addItem(tr("Primary monitor only"), int(platform::Monitors::Primary));
    box->setCurrentIndex(box->findData(int(QtApplication::instance()->monitors())));
    // activated, not currentIndexChanged: only the user's choice changes the setting. The
    // preview stays one picture of its own whatever the monitors do.
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [box](int index) {
        QtApplication::instance()->setMonitors(platform::Monitors(box->itemData(index).toInt()));
        save();
    });
    return box;
}

QCheckBox *QtDialogSetting::makeLightning(QtNivora *sky)
{
    auto *box = new QCheckBox(tr("Lightning"), this);
    box->setObjectName(QStringLiteral("Lightning"));
    box->setChecked(QtApplication::instance()->lightning());
    connect(box, &QAbstractButton::clicked, this, [sky](bool checked) {
        QtApplication::instance()->setLightning(checked);
        save();
        if (sky)
            sky->setLightning(checked);
    });
    return box;
}

QComboBox *QtDialogSetting::makeFrameRate(QtNivora *sky)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QStringLiteral("FrameRate"));
    const int current = QtApplication::instance()->frameRate();
    bool currentAdded = false;
    for (int rate : offeredFrameRates) {
        // A rate stored by hand (25) keeps its place among the others, so that opening
        // the dialog does not lose it.
        if (!currentAdded && current >= rate) {
            if (current != rate)
                box->addItem(tr("%n frames per second", nullptr, current), current);
            currentAdded = true;
        }
        box->addItem(tr("%n frames per second", nullptr, rate), rate);
    }
    if (!currentAdded)
        box->addItem(tr("%n frames per second", nullptr, current), current);
    box->setCurrentIndex(box->findData(current));
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [box, sky](int index) {
        const int rate = box->itemData(index).toInt();
        QtApplication::instance()->setFrameRate(rate);
        save();
        if (sky)
            sky->setFrameRate(QtApplication::instance()->drawingFrameRate());
    });
    return box;
}
