// Renders the settings dialog and the about dialog to PNG files for the README, from the
// real widgets: screenshots OUTPUT_DIR (run it on an X server; scripts/screenshots.sh
// starts one). The machine identifier is masked in the picture.
// screenshots OUTPUT_DIR LANGUAGE renders the settings dialog alone in that language (one of
// the translations, "de"), as dialog-settings-LANGUAGE.png.
#include "app/qtapplication.h"
#include "app/translations.h"
#include "dialogs/qtdialogabout.h"
#include "dialogs/qtdialogsetting.h"
#include "render/qtnivora.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QVector>

#include <algorithm>

namespace {

void waitFor(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int brightness(const QImage &image)
{
    const QImage small = image.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    int sum = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            sum += qGray(small.pixel(x, y));
    return sum;
}

// What the screen shows where the window is, read from the root window: grabbing the window
// itself can return Qt's own backing store, where the preview's picture has not been
// composed in and its transparent pixels come out as grey.
QPixmap onScreen(const QWidget &window)
{
    const QRect area = window.frameGeometry();
    return window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

bool save(const QPixmap &pixmap, const QString &path)
{
    if (pixmap.isNull() || !pixmap.save(path, "PNG")) {
        QTextStream(stderr) << "could not write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QtApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!QDir().mkpath(out))
        return 1;
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!language.isEmpty() && translations::install({language}) != language) {
        QTextStream(stderr) << "no translation into " << language << '\n';
        return 1;
    }

    QtDialogSetting setting(nullptr);
    setting.show();
    if (!setting.findChild<QtNivora *>())
        return 1;
    waitFor(1000);
    // A typical frame, of median brightness over ten seconds: most of the time the preview
    // shows the dark sky; the picture at the top of the README shows a bolt.
    QVector<QPair<int, QPixmap>> shots;
    for (int i = 0; i < 100; ++i) {
        waitFor(100);
        const QPixmap shot = onScreen(setting);
        shots.append({brightness(shot.toImage()), shot});
    }
    std::sort(shots.begin(), shots.end(),
              [](const QPair<int, QPixmap> &a, const QPair<int, QPixmap> &b) { return a.first < b.first; });
    const QPixmap best = shots.at(shots.size() / 2).second;
    if (!language.isEmpty())
        return save(best, out + QStringLiteral("/dialog-settings-%1.png").arg(language)) ? 0 : 1;
    if (!save(best, out + QStringLiteral("/dialog-settings.png")))
        return 1;

    QtDialogAbout about(&setting);
    auto *form = qobject_cast<QFormLayout *>(about.layout());
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        if (label && field && qobject_cast<QLabel *>(label->widget())
            && qobject_cast<QLabel *>(label->widget())->text() == QCoreApplication::translate("QtDialogAbout", "Machine ID:"))
            qobject_cast<QLabel *>(field->widget())->setText(QStringLiteral("(masked in this picture)"));
    }
    about.show();
    waitFor(500);
    return save(onScreen(about), out + QStringLiteral("/dialog-about.png")) ? 0 : 1;
}
