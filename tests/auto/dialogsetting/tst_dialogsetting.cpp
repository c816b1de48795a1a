#include "nivoratest.h"
#include "modalwatch.h"

#include "dialogs/qtdialogabout.h"
#include "dialogs/qtdialogsetting.h"
#include "dialogs/qtframeseparator.h"
#include "dialogs/qtlabelhttp.h"
#include "render/qtnivora.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>

// Stands in for the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The settings dialog on a real X server, against the real settings file in the private
// XDG_CONFIG_HOME that tests/run-test.sh provides.
class tst_DialogSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rows();
    void fixedSizeFollowsRows();
    void previewAnimates();
    void musicLinkOpensOnce();

    void checkBoxStartsFromOption_data();
    void checkBoxStartsFromOption();
    void clicksChangeOptionDestructorSavesIt_data();
    void clicksChangeOptionDestructorSavesIt();
    void spaceTogglesOption();
    void closeButtonCloses();

    void aboutOpensFreshModalDialogEachTime();
    void aboutBlocksSettingsInput();

    void programSavesOptionOnClose();

private:
    static QString settingsFile();
    static QWidget *row(QtDialogSetting *dialog, int index);
    static QByteArray storedValue();

    UrlRecorder recorder;
};

QString tst_DialogSetting::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Software/tst_dialogsetting.conf");
}

// The raw "ManualClose=" line of the settings file, or an empty array.
QByteArray tst_DialogSetting::storedValue()
{
    QFile file(settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("ManualClose="))
            return line.trimmed();
    }
    return QByteArray();
}

QWidget *tst_DialogSetting::row(QtDialogSetting *dialog, int index)
{
    auto *form = qobject_cast<QFormLayout *>(dialog->layout());
    if (!form || index >= form->rowCount())
        return nullptr;
    QLayoutItem *item = form->itemAt(index, QFormLayout::SpanningRole);
    return item ? item->widget() : nullptr;
}

void tst_DialogSetting::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), "run through tests/run-test.sh");
    // Closing a dialog under test must not end the test's own event loops.
    QApplication::setQuitOnLastWindowClosed(false);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
}

void tst_DialogSetting::init()
{
    QFile::remove(settingsFile());
    QtApplication::instance()->setManualClose(false);
    recorder.opened.clear();
}

void tst_DialogSetting::rows()
{
    QtDialogSetting dialog(nullptr);
    auto *form = qobject_cast<QFormLayout *>(dialog.layout());
    QVERIFY(form);
    QCOMPARE(form->sizeConstraint(), QLayout::SetFixedSize);
    QCOMPARE(form->rowCount(), 5);
    QVERIFY(dialog.windowTitle().isEmpty());

    auto *preview = qobject_cast<QtNivora *>(row(&dialog, 0));
    QVERIFY(preview);
    QCOMPARE(preview->parentWidget(), &dialog);
    QCOMPARE(preview->windowType(), Qt::Widget);

    QVERIFY(qobject_cast<QtFrameSeparator *>(row(&dialog, 1)));

    auto *check = qobject_cast<QCheckBox *>(row(&dialog, 2));
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Manual close (ALT+F4)"));

    auto *music = qobject_cast<QtLabelHttp *>(row(&dialog, 3));
    QVERIFY(music);
    QCOMPARE(music->alignment(), Qt::AlignCenter);
    const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("^<a href=\"(https://[^\"]+)\">(.*)</a>$"))
                                             .match(music->text());
    QVERIFY2(link.hasMatch(), qPrintable(music->text()));
    QCOMPARE(link.captured(2), QString::fromUtf8("\xe2\x99\xa9 \xe2\x99\xaa Recommended tune \xe2\x99\xab \xe2\x99\xac"));
    QCOMPARE(link.captured(2).at(0), QChar(0x2669));
    QCOMPARE(link.captured(2).at(2), QChar(0x266A));

    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, 4));
    QVERIFY(box);
    QCOMPARE(box->orientation(), Qt::Horizontal);
    const QList<QAbstractButton *> buttons = box->buttons();
    QCOMPARE(buttons.size(), 2);
    QPushButton *close = box->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QVERIFY(!close->icon().isNull());
    QAbstractButton *about = buttons.at(0) == close ? buttons.at(1) : buttons.at(0);
    QCOMPARE(about->text(), QStringLiteral("About..."));
    QCOMPARE(about->parentWidget(), box);
    QCOMPARE(box->buttonRole(about), QDialogButtonBox::ActionRole);
    QVERIFY(!about->icon().isNull());
    QCOMPARE(about->icon().pixmap(16).toImage(),
             QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(16).toImage());
    QCOMPARE(close->icon().pixmap(16).toImage(),
             QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16).toImage());
}

void tst_DialogSetting::fixedSizeFollowsRows()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QSize size = dialog.size();
    QCOMPARE(size, dialog.sizeHint());
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);
    dialog.resize(size + QSize(200, 100));
    QTest::qWait(50);
    QCOMPARE(dialog.size(), size);

    // No row is squeezed below what it asks for; every row spans the width that the widest
    // one asks for (which one that is depends on the fonts).
    int widest = 0;
    for (int i = 0; i < 5; ++i) {
        QWidget *w = row(&dialog, i);
        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        widest = qMax(widest, w->sizeHint().width());
    }
    // The preview enters with its own height, as wide as the widest row.
    QCOMPARE(row(&dialog, 0)->size(), QSize(widest, row(&dialog, 0)->sizeHint().height()));
}

void tst_DialogSetting::previewAnimates()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *preview = qobject_cast<QtNivora *>(row(&dialog, 0));
    QVERIFY(preview);

    QTRY_VERIFY_WITH_TIMEOUT(preview->context() && preview->context()->isValid(), 20000);
    const QImage first = preview->grabFramebuffer();
    QVERIFY(!first.isNull());
    // The sky drifts by itself: later frames differ without any input.
    QTRY_VERIFY_WITH_TIMEOUT(preview->grabFramebuffer() != first, 20000);
}

void tst_DialogSetting::musicLinkOpensOnce()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *music = qobject_cast<QtLabelHttp *>(row(&dialog, 3));
    QVERIFY(music);
    const QString href = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(music->text()).captured(1);

    QTest::mouseClick(music, Qt::LeftButton, Qt::NoModifier, music->rect().center());
    QTRY_COMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened.first(), QUrl(href));
    QCOMPARE(recorder.opened.first().host(), QStringLiteral("www.youtube.com"));
    QTest::qWait(200);
    QCOMPARE(recorder.opened.size(), 1);
}

void tst_DialogSetting::checkBoxStartsFromOption_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void tst_DialogSetting::checkBoxStartsFromOption()
{
    QFETCH(bool, option);
    QtApplication::instance()->setManualClose(option);
    QtDialogSetting dialog(nullptr);
    auto *check = qobject_cast<QCheckBox *>(row(&dialog, 2));
    QVERIFY(check);
    QCOMPARE(check->isChecked(), option);
    // Setting the initial state is not a change of the option.
    QCOMPARE(QtApplication::instance()->manualClose(), option);
}

void tst_DialogSetting::clicksChangeOptionDestructorSavesIt_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("off, no click") << false << 0 << QByteArray("ManualClose=false");
    QTest::newRow("off, one click") << false << 1 << QByteArray("ManualClose=true");
    QTest::newRow("off, two clicks") << false << 2 << QByteArray("ManualClose=false");
    QTest::newRow("on, one click") << true << 1 << QByteArray("ManualClose=false");
    QTest::newRow("on, two clicks") << true << 2 << QByteArray("ManualClose=true");
}

void tst_DialogSetting::clicksChangeOptionDestructorSavesIt()
{
    QFETCH(bool, start);
    QFETCH(int, clicks);
    QFETCH(QByteArray, stored);

    QtApplication *app = QtApplication::instance();
    app->setManualClose(start);
    QScopedPointer<QtDialogSetting> dialog(new QtDialogSetting(nullptr));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    auto *check = qobject_cast<QCheckBox *>(row(dialog.data(), 2));
    QVERIFY(check);

    bool expected = start;
    for (int i = 0; i < clicks; ++i) {
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(check->height() / 2, check->height() / 2));
        expected = !expected;
        QCOMPARE(check->isChecked(), expected);
        QCOMPARE(app->manualClose(), expected);
    }
    // Nothing reaches the settings file while the dialog lives.
    QVERIFY(!QFile::exists(settingsFile()));

    dialog.reset();
    QCOMPARE(storedValue(), stored);
    // And the application object reads back what was written.
    app->setManualClose(!expected);
    app->loadSettings();
    QCOMPARE(app->manualClose(), expected);
}

void tst_DialogSetting::spaceTogglesOption()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *check = qobject_cast<QCheckBox *>(row(&dialog, 2));
    QVERIFY(check);
    // The check box is the first widget that takes focus.
    QTRY_VERIFY(check->hasFocus());

    QTest::keyClick(check, Qt::Key_Space);
    QCOMPARE(check->isChecked(), true);
    QCOMPARE(QtApplication::instance()->manualClose(), true);
    QTest::keyClick(check, Qt::Key_Space);
    QCOMPARE(check->isChecked(), false);
    QCOMPARE(QtApplication::instance()->manualClose(), false);
}

void tst_DialogSetting::closeButtonCloses()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, 4));
    QVERIFY(box);
    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
}

void tst_DialogSetting::aboutOpensFreshModalDialogEachTime()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, 4));
    QVERIFY(box);
    QAbstractButton *about = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == QLatin1String("About..."))
            about = b;
    }
    QVERIFY(about);

    QStringList summaries;
    for (int round = 0; round < 2; ++round) {
        QPointer<QtDialogAbout> seen;
        bool modal = false;
        QString summary;
        // The about dialog runs its own event loop inside the click; a zero timer finds it
        // there, notes what it shows and closes it through its Close button.
        QTimer poll;
        watchForModal<QtDialogAbout>(poll, [&](QtDialogAbout *open) {
            seen = open;
            modal = open->isModal() && open->parentWidget() == &dialog && open->isVisible();
            const QList<QLabel *> labels = open->findChildren<QLabel *>();
            for (QLabel *label : labels)
                summary += label->text() + QLatin1Char('\n');
            auto *buttons = open->findChild<QDialogButtonBox *>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
        });
        QTest::mouseClick(about, Qt::LeftButton);
        // The click returns only after the dialog closed, and it is gone by then.
        QVERIFY(!poll.isActive());
        QVERIFY(modal);
        QVERIFY(seen.isNull());
        QVERIFY(dialog.findChildren<QtDialogAbout *>().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        summaries.append(summary);
    }
    QVERIFY(!summaries.at(0).isEmpty());
    QCOMPARE(summaries.at(1), summaries.at(0));
}

// Counts the mouse-button releases that reach a widget or its children.
class ReleaseCounter : public QObject
{
public:
    explicit ReleaseCounter(QWidget *widget) : watched(widget) {}
    int count = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(object);
        if (event->type() == QEvent::MouseButtonRelease && widget
            && (widget == watched || watched->isAncestorOf(widget)))
            ++count;
        return false;
    }

private:
    QWidget *watched;
};

// A real click through the X server, as the user makes it.
static bool xClick(const QPoint &global)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()),
                              QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")})
           == 0;
}

void tst_DialogSetting::aboutBlocksSettingsInput()
{
    QtDialogSetting dialog(nullptr);
    dialog.move(900, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *check = qobject_cast<QCheckBox *>(row(&dialog, 2));
    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, 4));
    QVERIFY(check && box);
    QAbstractButton *about = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == QLatin1String("About..."))
            about = b;
    }
    QVERIFY(about);
    const QPoint checkAt = check->mapToGlobal(QPoint(check->height() / 2, check->height() / 2));

    bool clicked = false;
    bool checkBoxUncovered = false;
    bool changedWhileOpen = true;
    QTimer poll;
    watchForModal<QtDialogAbout>(poll, [&](QtDialogAbout *open) {
        // Out of the way of the check box, so that the click lands on the settings dialog:
        // left of it, or, where the fonts make the about dialog wider than that, below it.
        open->move(0, 0);
        if (open->frameGeometry().contains(checkAt))
            open->move(0, checkAt.y() + 40);
        checkBoxUncovered = !open->frameGeometry().contains(checkAt);
        QTest::qWait(100);
        clicked = xClick(checkAt);
        // A second click, on the about dialog, comes after the first through the same
        // X connection; once it has arrived, the first one has been dealt with.
        ReleaseCounter releases(open);
        qApp->installEventFilter(&releases);
        QWidget *inside = nullptr;
        for (QLabel *label : open->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("RAM:"))
                inside = label;
        }
        if (!inside) {
            clicked = false;
            open->done(0);
            return;
        }
        clicked = clicked && xClick(inside->mapToGlobal(inside->rect().center()));
        // No test macro in here: a failure must still close the dialog below.
        clicked = QTest::qWaitFor([&] { return releases.count > 0; }, 30000) && clicked;
        qApp->removeEventFilter(&releases);
        changedWhileOpen = check->isChecked() || QtApplication::instance()->manualClose();
        open->done(0);
    });
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY2(checkBoxUncovered, "the about dialog covers the check box");
    QVERIFY(clicked);
    QVERIFY(!changedWhileOpen);

    // The same click with the about dialog gone does reach the check box.
    QVERIFY(xClick(checkAt));
    QTRY_VERIFY(check->isChecked());
    QCOMPARE(QtApplication::instance()->manualClose(), true);
}

void tst_DialogSetting::programSavesOptionOnClose()
{
    // The whole program in configuration mode: Space on the focused check box, then
    // Escape; the dialog closes, the program ends with 0 and the option is on disk.
    const QString binary = qEnvironmentVariable("NIVORA_BINARY");
    if (binary.isEmpty())
        QSKIP("NIVORA_BINARY is not set");
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(binary, {QStringLiteral("/c")});
    QVERIFY(program.waitForStarted(30000));

    // Asked again until it answers: xdotool has no X error handler, so a window that
    // disappears while it walks the tree (the program's start-up makes and drops some)
    // ends that search with an error and no output.
    QString window;
    const auto findWindow = [&] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(program.processId())});
        if (search.waitForFinished(5000) && search.exitCode() == 0)
            window = QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n')).first();
        return !window.isEmpty();
    };
    QVERIFY2(QTest::qWaitFor(findWindow, 60000), "no window of the program appeared");

    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                                QStringLiteral("space"), QStringLiteral("Escape")}),
             0);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QSettings stored(config.path() + QStringLiteral("/Software/") + QFileInfo(binary).baseName()
                         + QStringLiteral(".conf"),
                     QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("ManualClose")).toString(), QStringLiteral("true"));
}

NIVORA_TEST_MAIN(tst_DialogSetting)

#include "tst_dialogsetting.moc"
