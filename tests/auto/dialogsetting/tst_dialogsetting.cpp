/*
 * Puts the settings dialog through construction, mouse, keyboard and real X clicks, and checks
 * where a choice ends up: in the application object, in the settings file and in the preview.
 * init() resets the application object, the file and the link recorder before each test, because
 * all of them are shared by the whole run. Widgets are found by row position or by object name,
 * and that name doubles as the key in the settings file. So one expected text, such as "Span",
 * serves for inForce(), which asks the application, and for storedValue(), which reads the file.
 * The last test starts the whole program with a configuration directory of its own and reads the
 * result after it has ended.
 */
#include "nivoratest.h"
#include "modalwatch.h"

#include "dialogs/qtdialogabout.h"
#include "dialogs/qtdialogsetting.h"
#include "dialogs/qtframeseparator.h"
#include "dialogs/qtlabelhttp.h"
#include "platform/skychoices.h"
#include "render/qtnivora.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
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
    // Addresses in the order they arrived; init() empties the list, so its size is the number of
    // openings within the running test.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name given as "open" in initTestCase(), through the
    // meta-object, so it must stay a slot with this name and a single QUrl argument.
    void open(const QUrl &url) { opened.append(url); }
};

// The dialog's rows, top to bottom.
enum Row { PreviewRow, SeparatorRow, ManualCloseRow, MonitorsRow, LightningRow, FrameRateRow, MusicRow, ButtonsRow, RowCount };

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

    // Qt Test pairs a function with the one of the same name ending in _data and runs it once per
    // data row, with init() before each row.
    void checkBoxStartsFromOption_data();
    void checkBoxStartsFromOption();
    void clicksChangeAndSaveOption_data();
    void clicksChangeAndSaveOption();
    void spaceTogglesOption();
    void closeButtonCloses();

    void aboutOpensFreshModalDialogEachTime();
    void aboutBlocksSettingsInput();

    void choicesStartFromStored_data();
    void choicesStartFromStored();
    void runChoicesShownNotSaved();
    void userChoiceReachesApplicationAndFile_data();
    void userChoiceReachesApplicationAndFile();
    void previewFollowsChoices_data();
    void previewFollowsChoices();
    void keyboardMakesChoices_data();
    void keyboardMakesChoices();

    void programSavesOptionOnClose();

private:
    // Helpers are declared outside the private slots section because Qt Test would run a private
    // slot without arguments as a test.
    static QString settingsFile();
    static QWidget *row(QtDialogSetting *dialog, int index, QFormLayout::ItemRole role = QFormLayout::SpanningRole);
    static QByteArray storedValue(const QByteArray &key = "ManualClose");
    static void store(const QByteArray &lines);
    static QString inForce(const QString &key);
    static QStringList itemTexts(const QComboBox *box);
    static bool chooseWithMouse(QComboBox *box, int index);

    // QDesktopServices keeps a pointer to this object, so it must live as long as links can be
    // clicked; as a member it lasts for the whole run.
    UrlRecorder recorder;
};

// GenericConfigLocation follows XDG_CONFIG_HOME: with /tmp/x there, the result is
// /tmp/x/Software/tst_dialogsetting.conf. The application object must use the same path, otherwise
// store() and storedValue() would work on a file it does not read.
QString tst_DialogSetting::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Software/tst_dialogsetting.conf");
}

// The raw "KEY=" line of the settings file, or an empty array.
QByteArray tst_DialogSetting::storedValue(const QByteArray &key)
{
    // Opened anew on each call, so the answer is what is on disk at this moment and not a value
    // some settings object still holds in memory.
    QFile file(settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The '=' is part of the comparison, so a key does not match a longer one that begins with it.
    // Case counts, the first match wins and section headings are ignored.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(key + '='))
            return line.trimmed();
    }
    return QByteArray();
}

// The default role suits rows that hold one widget across both columns; rows with a label are
// asked for with LabelRole and FieldRole. Null comes back when the layout is no form, the index is
// past the last row, the row has nothing in that role or the item is not a widget. Callers pass
// the result to qobject_cast, which turns null into null, and check it once there.
QWidget *tst_DialogSetting::row(QtDialogSetting *dialog, int index, QFormLayout::ItemRole role)
{
    auto *form = qobject_cast<QFormLayout *>(dialog->layout());
    if (!form || index >= form->rowCount())
        return nullptr;
    QLayoutItem *item = form->itemAt(index, role);
    return item ? item->widget() : nullptr;
}

// Writes the settings file as a user or an older version left it, and has the application
// read it.
void tst_DialogSetting::store(const QByteArray &lines)
{
    // Removing the file first means that empty lines leave no file at all, which is the "nothing
    // stored" state that some tests check for.
    QFile::remove(settingsFile());
    if (!lines.isEmpty()) {
        // The Software directory does not exist in a fresh configuration directory, and
        // QFile::open does not create missing directories.
        QDir().mkpath(QFileInfo(settingsFile()).path());
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + lines);
    }
    // The QFile above has gone out of scope by now, so its content is flushed and closed before
    // the application reads it.
    QtApplication::instance()->loadSettings();
}

// The choice in force in the application, as the settings file writes it.
QString tst_DialogSetting::inForce(const QString &key)
{
    // Uses the same text functions as the file format, so the result can be compared with the part
    // after '=' in storedValue(): 10 frames per second gives "10", lightning off gives "false".
    const QtApplication *app = QtApplication::instance();
    if (key == QLatin1String("Monitors"))
        return platform::monitorsText(app->monitors());
    if (key == QLatin1String("Lightning"))
        return platform::switchText(app->lightning());
    if (key == QLatin1String("FrameRate"))
        return QString::number(app->frameRate());
    // Reached for "ManualClose", and for a key that matches none of the names above.
    return platform::switchText(app->manualClose());
}

QStringList tst_DialogSetting::itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Opens the box's list with a click and clicks the item, as the user does.
bool tst_DialogSetting::chooseWithMouse(QComboBox *box, int index)
{
    // Reports failure through the return value, because the test macros leave a function with a
    // plain return and cannot be used in one that returns bool. Callers wrap the call in QVERIFY.
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *view = box->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 10000))
        return false;
    // A release soon after the list opened counts as the end of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // visualRect() answers in the coordinates of the viewport, so the move and the click below go
    // to the viewport and not to the view itself.
    const QPoint at = view->visualRect(box->model()->index(index, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A hidden list shows that the click was taken as a choice, also when the item was already the
    // current one. Which item was taken is left for the caller to check.
    return QTest::qWaitFor([view] { return !view->isVisible(); }, 10000);
}

void tst_DialogSetting::initTestCase()
{
    // A failure here makes Qt Test skip the test functions. That matters because store() deletes
    // and rewrites the settings file, which without the private directory would be in the user's
    // own configuration.
    QVERIFY2(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), "run through tests/run-test.sh");
    // Closing a dialog under test must not end the test's own event loops.
    QApplication::setQuitOnLastWindowClosed(false);
    // Both schemes go to the recorder, so a clicked link is counted and starts no browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
}

// Runs before each test function and each data row, so no test depends on what an earlier one left
// in the application or on disk.
void tst_DialogSetting::init()
{
    QtApplication::instance()->setManualClose(false);
    // A default SkyChoices stands for nothing given on the command line. Run choices take
    // precedence over stored ones, so those left by runChoicesShownNotSaved() would hide what
    // later tests store.
    QtApplication::instance()->setRunChoices(platform::SkyChoices());
    store(QByteArray());
    recorder.opened.clear();
}

// Checks the structure of a dialog that is built but not shown. Other tests rely on the positions,
// object names and item order settled here.
void tst_DialogSetting::rows()
{
    QtDialogSetting dialog(nullptr);
    auto *form = qobject_cast<QFormLayout *>(dialog.layout());
    QVERIFY(form);
    QCOMPARE(form->sizeConstraint(), QLayout::SetFixedSize);
    // RowCount is the last enumerator and so equals the number of rows before it, 8. A row added
    // to the dialog needs its enumerator at the same place, or row() would return the neighbour of
    // the widget meant.
    QCOMPARE(form->rowCount(), int(RowCount));
    QVERIFY(dialog.windowTitle().isEmpty());

    auto *preview = qobject_cast<QtNivora *>(row(&dialog, PreviewRow));
    QVERIFY(preview);
    QCOMPARE(preview->parentWidget(), &dialog);
    // Qt::Widget means that the preview is embedded in the dialog and not a window of its own.
    QCOMPARE(preview->windowType(), Qt::Widget);

    QVERIFY(qobject_cast<QtFrameSeparator *>(row(&dialog, SeparatorRow)));

    auto *check = qobject_cast<QCheckBox *>(row(&dialog, ManualCloseRow));
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Manual close (ALT+F4)"));
    // The object name is also the key in the settings file; the tests below look widgets up by it
    // and hand the same text to inForce() and storedValue().
    QCOMPARE(check->objectName(), QStringLiteral("ManualClose"));

    // The choices of the sky: two boxes, each with its label, and a check box between them.
    auto *monitors = qobject_cast<QComboBox *>(row(&dialog, MonitorsRow, QFormLayout::FieldRole));
    QVERIFY(monitors);
    QCOMPARE(monitors->objectName(), QStringLiteral("Monitors"));
    auto *monitorsLabel = qobject_cast<QLabel *>(row(&dialog, MonitorsRow, QFormLayout::LabelRole));
    QVERIFY(monitorsLabel);
    QCOMPARE(monitorsLabel->text(), QStringLiteral("Monitors:"));
    QCOMPARE(monitorsLabel->buddy(), monitors);
    // The order matters beyond the looks: choicesStartFromStored() compares the index with the
    // numeric value of platform::Monitors, so Each is 0, Span is 1 and Primary is 2.
    QCOMPARE(itemTexts(monitors), QStringList({"Each monitor", "One picture across all monitors", "Primary monitor only"}));
    QVERIFY(!monitors->isEditable());

    auto *lightning = qobject_cast<QCheckBox *>(row(&dialog, LightningRow));
    QVERIFY(lightning);
    QCOMPARE(lightning->objectName(), QStringLiteral("Lightning"));
    QCOMPARE(lightning->text(), QStringLiteral("Lightning"));

    auto *frameRate = qobject_cast<QComboBox *>(row(&dialog, FrameRateRow, QFormLayout::FieldRole));
    QVERIFY(frameRate);
    QCOMPARE(frameRate->objectName(), QStringLiteral("FrameRate"));
    auto *frameRateLabel = qobject_cast<QLabel *>(row(&dialog, FrameRateRow, QFormLayout::LabelRole));
    QVERIFY(frameRateLabel);
    QCOMPARE(frameRateLabel->text(), QStringLiteral("Frame rate:"));
    QCOMPARE(frameRateLabel->buddy(), frameRate);
    // The item indexes in the data tables further down count along this list: with nothing extra
    // stored, item 1 is 30 and item 3 is 10.
    QCOMPARE(itemTexts(frameRate), QStringList({"40 frames per second", "30 frames per second",
                                                "20 frames per second", "10 frames per second"}));
    QVERIFY(!frameRate->isEditable());

    auto *music = qobject_cast<QtLabelHttp *>(row(&dialog, MusicRow));
    QVERIFY(music);
    QCOMPARE(music->alignment(), Qt::AlignCenter);
    // The anchors require the label to hold one link and nothing around it. The first capture is
    // the address, which must be https, and the second is the text between the tags.
    const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("^<a href=\"(https://[^\"]+)\">(.*)</a>$"))
                                             .match(music->text());
    QVERIFY2(link.hasMatch(), qPrintable(music->text()));
    QCOMPARE(link.captured(2), QString::fromUtf8("\xe2\x99\xa9 \xe2\x99\xaa Recommended tune \xe2\x99\xab \xe2\x99\xac"));
    // Checked by code point as well as by text. The notes are at positions 0 and 2 because a space
    // stands between them at position 1.
    QCOMPARE(link.captured(2).at(0), QChar(0x2669));
    QCOMPARE(link.captured(2).at(2), QChar(0x266A));

    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, ButtonsRow));
    QVERIFY(box);
    QCOMPARE(box->orientation(), Qt::Horizontal);
    const QList<QAbstractButton *> buttons = box->buttons();
    QCOMPARE(buttons.size(), 2);
    QPushButton *close = box->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QVERIFY(!close->icon().isNull());
    // Takes whichever of the two buttons is not Close, so the checks do not depend on the order in
    // which the button box lists them. The size check above makes both indexes valid.
    QAbstractButton *about = buttons.at(0) == close ? buttons.at(1) : buttons.at(0);
    QCOMPARE(about->text(), QStringLiteral("About..."));
    QCOMPARE(about->parentWidget(), box);
    QCOMPARE(box->buttonRole(about), QDialogButtonBox::ActionRole);
    QVERIFY(!about->icon().isNull());
    // QIcon has no comparison operator, so both icons are rendered at the same size and compared
    // as images.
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

    // Minimum, maximum and size hint all have to equal the shown size; together they leave the
    // window no room to grow or shrink.
    const QSize size = dialog.size();
    QCOMPARE(size, dialog.sizeHint());
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);
    // A dialog of 400 by 500 would be asked here to become 600 by 600 and has to stay at 400 by
    // 500.
    dialog.resize(size + QSize(200, 100));
    // Gives events caused by the resize time to arrive, so that a late change of size is still
    // noticed by the comparison.
    QTest::qWait(50);
    QCOMPARE(dialog.size(), size);

    // No widget is squeezed below what it asks for, and none reaches past the form's
    // margins (which row is the widest depends on the fonts).
    const QRect inside = dialog.rect().marginsRemoved(dialog.layout()->contentsMargins());
    for (int i = 0; i < RowCount; ++i) {
        // Asks for all three roles, since a labelled row has its widgets under label and field
        // while the others span both columns.
        for (QFormLayout::ItemRole role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
            QWidget *w = row(&dialog, i, role);
            // A role that the row does not fill is no error here; rows() has already checked which
            // widgets must exist.
            if (!w)
                continue;
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
            QVERIFY2(w->height() >= w->sizeHint().height(), qPrintable(w->objectName()));
            QVERIFY2(inside.contains(w->geometry()),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, the form's inside %6,%7 %8x%9")
                                    .arg(w->objectName()).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                                    .arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height())));
        }
    }
    // The preview enters with its own height, across the whole width of the form.
    QCOMPARE(row(&dialog, PreviewRow)->size(), QSize(inside.width(), row(&dialog, PreviewRow)->sizeHint().height()));
}

void tst_DialogSetting::previewAnimates()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *preview = qobject_cast<QtNivora *>(row(&dialog, PreviewRow));
    QVERIFY(preview);

    // The OpenGL context comes into being after the dialog is shown. The long limit leaves room
    // for slow rendering in software.
    QTRY_VERIFY_WITH_TIMEOUT(preview->context() && preview->context()->isValid(), 20000);
    const QImage first = preview->grabFramebuffer();
    // A null first image would differ from any later frame, and the comparison below would then
    // pass without the sky having moved.
    QVERIFY(!first.isNull());
    // The sky drifts by itself: later frames differ without any input.
    QTRY_VERIFY_WITH_TIMEOUT(preview->grabFramebuffer() != first, 20000);
}

void tst_DialogSetting::musicLinkOpensOnce()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *music = qobject_cast<QtLabelHttp *>(row(&dialog, MusicRow));
    QVERIFY(music);
    // The address is read from the label itself, so the test checks that the click opens what the
    // label links to. Without a match the capture is empty and the comparison with the opened
    // address fails.
    const QString href = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(music->text()).captured(1);

    // The centre of the label lies on the link because rows() has checked that the text is
    // centred.
    QTest::mouseClick(music, Qt::LeftButton, Qt::NoModifier, music->rect().center());
    QTRY_COMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened.first(), QUrl(href));
    QCOMPARE(recorder.opened.first().host(), QStringLiteral("www.youtube.com"));
    // Leaves time for a second opening of the same link to arrive; it would raise the count to 2.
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
    // Set before the dialog is built, since the check box takes its state during construction.
    // init() has removed the file, so the value can come from the application object alone.
    QtApplication::instance()->setManualClose(option);
    QtDialogSetting dialog(nullptr);
    auto *check = qobject_cast<QCheckBox *>(row(&dialog, ManualCloseRow));
    QVERIFY(check);
    QCOMPARE(check->isChecked(), option);
    // Setting the initial state is not a change of the option.
    QCOMPARE(QtApplication::instance()->manualClose(), option);
}

void tst_DialogSetting::clicksChangeAndSaveOption_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QByteArray>("stored");

    // The file gets its line even without a click, because the dialog saves the option when it is
    // destroyed.
    QTest::newRow("off, no click") << false << 0 << QByteArray("ManualClose=false");
    QTest::newRow("off, one click") << false << 1 << QByteArray("ManualClose=true");
    QTest::newRow("off, two clicks") << false << 2 << QByteArray("ManualClose=false");
    QTest::newRow("on, one click") << true << 1 << QByteArray("ManualClose=false");
    // An even number of clicks ends where it began: true, false, true.
    QTest::newRow("on, two clicks") << true << 2 << QByteArray("ManualClose=true");
}

void tst_DialogSetting::clicksChangeAndSaveOption()
{
    QFETCH(bool, start);
    QFETCH(int, clicks);
    QFETCH(QByteArray, stored);

    QtApplication *app = QtApplication::instance();
    app->setManualClose(start);
    // Held by a scoped pointer so that the test can destroy the dialog halfway and then look at
    // what the destruction saved.
    QScopedPointer<QtDialogSetting> dialog(new QtDialogSetting(nullptr));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    auto *check = qobject_cast<QCheckBox *>(row(dialog.data(), ManualCloseRow));
    QVERIFY(check);

    bool expected = start;
    for (int i = 0; i < clicks; ++i) {
        // Aims at the square at the left end: with a height of 20 the point is (10, 10). The row
        // can be much wider than the text, and its centre could then miss the part that reacts to
        // clicks.
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(check->height() / 2, check->height() / 2));
        expected = !expected;
        QCOMPARE(check->isChecked(), expected);
        QCOMPARE(app->manualClose(), expected);
        // On disk at once: a session that ends may not let the dialog be destroyed.
        QCOMPARE(storedValue(), QByteArray(expected ? "ManualClose=true" : "ManualClose=false"));
    }
    // Without a click the file is left alone while the dialog lives.
    if (clicks == 0)
        QVERIFY(!QFile::exists(settingsFile()));

    // Destroys the dialog, which writes the option; in the row without clicks this is what creates
    // the file.
    dialog.reset();
    QCOMPARE(storedValue(), stored);
    // And the application object reads back what was written.
    app->setManualClose(!expected);
    // The option has just been set to the opposite value, so the comparison below can hold only if
    // loadSettings() really takes the value from the file.
    app->loadSettings();
    QCOMPARE(app->manualClose(), expected);
}

void tst_DialogSetting::spaceTogglesOption()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    // Waits for an active window and not merely a visible one, because a widget has keyboard focus
    // only while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *check = qobject_cast<QCheckBox *>(row(&dialog, ManualCloseRow));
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
    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, ButtonsRow));
    QVERIFY(box);
    // Closing hides the dialog but does not delete it, since it lives on the stack, so it can
    // still be asked whether it is visible.
    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
}

void tst_DialogSetting::aboutOpensFreshModalDialogEachTime()
{
    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, ButtonsRow));
    QVERIFY(box);
    QAbstractButton *about = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == QLatin1String("About..."))
            about = b;
    }
    QVERIFY(about);

    QStringList summaries;
    for (int round = 0; round < 2; ++round) {
        // Becomes null by itself when the dialog it points to is deleted, which distinguishes a
        // deleted about dialog from one that is merely hidden.
        QPointer<QtDialogAbout> seen;
        bool modal = false;
        QString summary;
        // The about dialog runs its own event loop inside the click; a zero timer finds it
        // there, notes what it shows and closes it through its Close button.
        QTimer poll;
        // Must be set up before the click, because the click does not return while the about
        // dialog is open.
        watchForModal<QtDialogAbout>(poll, [&](QtDialogAbout *open) {
            seen = open;
            // Findings are stored and checked after the click. A test macro that failed here would
            // leave the function before the Close button is pressed, and the click on About would
            // not return.
            modal = open->isModal() && open->parentWidget() == &dialog && open->isVisible();
            const QList<QLabel *> labels = open->findChildren<QLabel *>();
            for (QLabel *label : labels)
                summary += label->text() + QLatin1Char('\n');
            auto *buttons = open->findChild<QDialogButtonBox *>();
            // Ends the about dialog's event loop and so lets the outer click return.
            QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
        });
        QTest::mouseClick(about, Qt::LeftButton);
        // The click returns only after the dialog closed, and it is gone by then.
        QVERIFY(!poll.isActive());
        // Still false if the about dialog was not found, so this also proves that the function
        // above ran. The null check after it depends on that, as the pointer starts out null too.
        QVERIFY(modal);
        QVERIFY(seen.isNull());
        QVERIFY(dialog.findChildren<QtDialogAbout *>().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        summaries.append(summary);
    }
    // Without this, two empty summaries would count as equal.
    QVERIFY(!summaries.at(0).isEmpty());
    QCOMPARE(summaries.at(1), summaries.at(0));
}

// Counts the mouse-button releases that reach a widget or its children.
class ReleaseCounter : public QObject
{
public:
    // Works once installed as an event filter on the application, where it sees events for all
    // widgets and picks out those for the watched one and its children.
    explicit ReleaseCounter(QWidget *widget) : watched(widget) {}
    // One click can raise this by more than 1, because a release that a child ignores is passed on
    // to its parent and filtered again. It tells that a release has arrived, not how many clicks
    // were made.
    int count = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(object);
        if (event->type() == QEvent::MouseButtonRelease && widget
            && (widget == watched || watched->isAncestorOf(widget)))
            ++count;
        // False lets the event continue to its receiver, so counting changes nothing in how the
        // click is handled.
        return false;
    }

private:
    // Not owned; the widget has to exist for as long as the filter is installed.
    QWidget *watched;
};

// A real click through the X server, as the user makes it.
static bool xClick(const QPoint &global)
{
    // The X server picks the window under the pointer, so stacking and modality take part, whereas
    // QTest::mouseClick names its receiver. execute() waits for the tool to end and gives a
    // negative number if it cannot start or crashes, which counts as failure here.
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()),
                              QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")})
           == 0;
}

void tst_DialogSetting::aboutBlocksSettingsInput()
{
    QtDialogSetting dialog(nullptr);
    // Leaves 900 pixels free on the left, where the about dialog is put so that it does not cover
    // the check box.
    dialog.move(900, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *check = qobject_cast<QCheckBox *>(row(&dialog, ManualCloseRow));
    auto *box = qobject_cast<QDialogButtonBox *>(row(&dialog, ButtonsRow));
    QVERIFY(check && box);
    QAbstractButton *about = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == QLatin1String("About..."))
            about = b;
    }
    QVERIFY(about);
    // Taken in screen coordinates before the about dialog opens and used again after it has
    // closed, so the settings dialog must not move in between.
    const QPoint checkAt = check->mapToGlobal(QPoint(check->height() / 2, check->height() / 2));

    bool clicked = false;
    bool checkBoxUncovered = false;
    // Starts as true, and the other two as false, so that the test fails if the function below
    // does not run to its end.
    bool changedWhileOpen = true;
    QTimer poll;
    watchForModal<QtDialogAbout>(poll, [&](QtDialogAbout *open) {
        // Out of the way of the check box, so that the click lands on the settings dialog:
        // left of it, or, where the fonts make the about dialog wider than that, below it.
        open->move(0, 0);
        // The frame counts as well as the content, since a title bar would also catch the click.
        // With the check box point at y 500 the about dialog moves to y 540.
        if (open->frameGeometry().contains(checkAt))
            open->move(0, checkAt.y() + 40);
        checkBoxUncovered = !open->frameGeometry().contains(checkAt);
        // Moving a window goes through the window manager, so the new position needs a moment
        // before a real click can rely on it.
        QTest::qWait(100);
        clicked = xClick(checkAt);
        // A second click, on the about dialog, comes after the first through the same
        // X connection; once it has arrived, the first one has been dealt with.
        ReleaseCounter releases(open);
        // Installed on the application because the release goes to whichever child lies under the
        // pointer, not to the about dialog itself.
        qApp->installEventFilter(&releases);
        QWidget *inside = nullptr;
        for (QLabel *label : open->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("RAM:"))
                inside = label;
        }
        // Without this label there is no known place for the second click. The dialog is still
        // closed before returning, or the click on About would wait without end, and the false
        // value makes the test fail.
        if (!inside) {
            clicked = false;
            open->done(0);
            return;
        }
        // Keeps a failure of the first click and skips the second one in that case.
        clicked = clicked && xClick(inside->mapToGlobal(inside->rect().center()));
        // No test macro in here: a failure must still close the dialog below.
        clicked = QTest::qWaitFor([&] { return releases.count > 0; }, 30000) && clicked;
        qApp->removeEventFilter(&releases);
        // Read after the second click has arrived and before the dialog closes, so it shows the
        // state while the settings dialog was blocked.
        changedWhileOpen = check->isChecked() || QtApplication::instance()->manualClose();
        open->done(0);
    });
    // Returns only after the function above has closed the about dialog, so the results are
    // complete when they are checked below.
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY2(checkBoxUncovered, "the about dialog covers the check box");
    QVERIFY(clicked);
    QVERIFY(!changedWhileOpen);

    // The same click with the about dialog gone does reach the check box.
    QVERIFY(xClick(checkAt));
    // Confirms that the point does hit the check box, so the missing change before was due to the
    // open dialog. The click arrives through the X server and needs a retry instead of one
    // comparison.
    QTRY_VERIFY(check->isChecked());
    QCOMPARE(QtApplication::instance()->manualClose(), true);
}

void tst_DialogSetting::choicesStartFromStored_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("monitors");
    QTest::addColumn<bool>("lightning");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<QList<int>>("frameRates");

    const QList<int> offered{40, 30, 20, 10};
    // Gives the defaults that the other rows fall back on: index 0, lightning on and 40 frames per
    // second.
    QTest::newRow("nothing stored") << QByteArray() << 0 << true << 40 << offered;
    QTest::newRow("span, no lightning, 10") << QByteArray("Monitors=Span\nLightning=false\nFrameRate=10\n")
                                          << 1 << false << 10 << offered;
    QTest::newRow("primary, lightning, 30") << QByteArray("Monitors=Primary\nLightning=true\nFrameRate=30\n")
                                          << 2 << true << 30 << offered;
    // Values are recognised whatever their letter case, so "sPaN" selects index 1.
    QTest::newRow("other letter case") << QByteArray("Monitors=sPaN\nLightning=FALSE\nFrameRate=20\n")
                                       << 1 << false << 20 << offered;
    // A valid rate outside the fixed list gets an item of its own at its place in descending
    // order, here between 30 and 20.
    QTest::newRow("25 between the offered rates") << QByteArray("FrameRate=25\n") << 0 << true << 25
                                                  << QList<int>{40, 30, 25, 20, 10};
    QTest::newRow("5 below them") << QByteArray("FrameRate=5\n") << 0 << true << 5 << QList<int>{40, 30, 20, 10, 5};
    // An unreadable value falls back to the default of its own key, and the list of rates gains no
    // extra item for it.
    QTest::newRow("unreadable: diagonal, maybe, 0") << QByteArray("Monitors=diagonal\nLightning=maybe\nFrameRate=0\n")
                                                    << 0 << true << 40 << offered;
    QTest::newRow("unreadable: 1e9") << QByteArray("FrameRate=1e9\n") << 0 << true << 40 << offered;
    // One above the highest offered rate is already refused, so the row expects 40 and the list
    // unchanged.
    QTest::newRow("unreadable: 41") << QByteArray("FrameRate=41\n") << 0 << true << 40 << offered;
}

void tst_DialogSetting::choicesStartFromStored()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, monitors);
    QFETCH(bool, lightning);
    QFETCH(int, frameRate);
    QFETCH(QList<int>, frameRates);
    // Has to come before the dialog is built, because the boxes take their state from the
    // application during construction.
    store(stored);

    // States only: the dialog need not be on the screen.
    QScopedPointer<QtDialogSetting> dialog(new QtDialogSetting(nullptr));
    auto *monitorsBox = dialog->findChild<QComboBox *>(QStringLiteral("Monitors"));
    auto *lightningBox = dialog->findChild<QCheckBox *>(QStringLiteral("Lightning"));
    auto *frameRateBox = dialog->findChild<QComboBox *>(QStringLiteral("FrameRate"));
    QVERIFY(monitorsBox && lightningBox && frameRateBox);

    QCOMPARE(monitorsBox->currentIndex(), monitors);
    QCOMPARE(lightningBox->isChecked(), lightning);
    // The rates are compared through the item data, which holds the plain number; the visible text
    // is checked separately below.
    QList<int> rates;
    for (int i = 0; i < frameRateBox->count(); ++i)
        rates.append(frameRateBox->itemData(i).toInt());
    QCOMPARE(rates, frameRates);
    QCOMPARE(frameRateBox->currentData().toInt(), frameRate);
    QCOMPARE(frameRateBox->currentText(), QStringLiteral("%1 frames per second").arg(frameRate));
    // The preview starts with the same choices.
    if (auto *preview = dialog->findChild<QtNivora *>()) {
        // The test runs on without a preview, since the dialog may have none where OpenGL lacks
        // shaders.
        QCOMPARE(preview->lightning(), lightning);
        QCOMPARE(preview->frameRate(), frameRate);
    }

    // Showing the choices changes none of them, and the file is left as it is while the
    // dialog is open.
    QCOMPARE(int(QtApplication::instance()->monitors()), monitors);
    QCOMPARE(QtApplication::instance()->lightning(), lightning);
    QCOMPARE(QtApplication::instance()->frameRate(), frameRate);
    QFile file(settingsFile());
    if (stored.isEmpty()) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so even a harmless rewrite such as "sPaN" to "Span" would be
        // noticed while the dialog is open.
        QCOMPARE(file.readAll(), "[General]\n" + stored);
    }
}

void tst_DialogSetting::runChoicesShownNotSaved()
{
    // Choices given on the command line are shown; without the user's own choice the stored
    // ones are saved when the dialog goes, not these.
    store("Monitors=Primary\nLightning=true\nFrameRate=30\n");
    // Differs from the stored choices in all three values, so that a mix-up of the two sources
    // shows whichever key it concerns. The 25 is also not among the offered rates and needs its
    // extra item.
    platform::SkyChoices run;
    run.monitors = platform::Monitors::Span;
    run.lightning = false;
    run.frameRate = 25;
    QtApplication::instance()->setRunChoices(run);

    QScopedPointer<QtDialogSetting> dialog(new QtDialogSetting(nullptr));
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("Monitors"))->currentIndex(), 1);
    QCOMPARE(dialog->findChild<QCheckBox *>(QStringLiteral("Lightning"))->isChecked(), false);
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("FrameRate"))->currentData().toInt(), 25);
    // The destruction saves; the three comparisons below show that it wrote the stored choices and
    // not the ones shown.
    dialog.reset();

    QCOMPARE(storedValue("Monitors"), QByteArray("Monitors=Primary"));
    QCOMPARE(storedValue("Lightning"), QByteArray("Lightning=true"));
    QCOMPARE(storedValue("FrameRate"), QByteArray("FrameRate=30"));
}

void tst_DialogSetting::userChoiceReachesApplicationAndFile_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("widget"); // its object name, and the key it sets
    QTest::addColumn<int>("item");       // the item a box's list is clicked at; -1 for a check box
    QTest::addColumn<QString>("chosen");  // as the file writes it

    QTest::newRow("monitors: span") << QByteArray() << "Monitors" << 1 << "Span";
    QTest::newRow("monitors: primary") << QByteArray() << "Monitors" << 2 << "Primary";
    QTest::newRow("monitors: each, from span") << QByteArray("Monitors=Span\n") << "Monitors" << 0 << "Each";
    // The box already shows "Each monitor" because the stored text is unreadable, so the click
    // does not change the index. The choice must still be written in place of "diagonal", which a
    // reaction to index changes alone would miss.
    QTest::newRow("monitors: each, from unreadable") << QByteArray("Monitors=diagonal\n") << "Monitors" << 0 << "Each";
    QTest::newRow("lightning: off") << QByteArray() << "Lightning" << -1 << "false";
    QTest::newRow("lightning: on, from off") << QByteArray("Lightning=false\n") << "Lightning" << -1 << "true";
    // Item 3 of 40, 30, 20, 10 is 10.
    QTest::newRow("frame rate: 10") << QByteArray() << "FrameRate" << 3 << "10";
    QTest::newRow("frame rate: 30") << QByteArray() << "FrameRate" << 1 << "30";
    QTest::newRow("frame rate: 40, from 25") << QByteArray("FrameRate=25\n") << "FrameRate" << 0 << "40";
    // With 25 stored the list is 40, 30, 25, 20, 10, so item 2 is the rate already selected;
    // choosing it again has to keep it.
    QTest::newRow("frame rate: 25 again, from 25") << QByteArray("FrameRate=25\n") << "FrameRate" << 2 << "25";
}

void tst_DialogSetting::userChoiceReachesApplicationAndFile()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, widget);
    QFETCH(int, item);
    QFETCH(QString, chosen);
    store(stored);

    QScopedPointer<QtDialogSetting> dialog(new QtDialogSetting(nullptr));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    // A negative item marks a check box, which one click flips; otherwise the item is picked from
    // the opened list.
    if (item < 0) {
        auto *check = dialog->findChild<QCheckBox *>(widget);
        QVERIFY(check);
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(check->height() / 2, check->height() / 2));
    } else {
        auto *box = dialog->findChild<QComboBox *>(widget);
        QVERIFY(box);
        QVERIFY(chooseWithMouse(box, item));
        QCOMPARE(box->currentIndex(), item);
    }
    // In force and on disk at once.
    QCOMPARE(inForce(widget), chosen);
    // For the row that picks 10 frames per second the line must read "FrameRate=10" while the
    // dialog is still open.
    QCOMPARE(storedValue(widget.toLatin1()), widget.toLatin1() + '=' + chosen.toLatin1());

    dialog.reset();
    // Saving once more on destruction must not put an older value back.
    QCOMPARE(storedValue(widget.toLatin1()), widget.toLatin1() + '=' + chosen.toLatin1());
    // The application reads back what was written.
    QtApplication::instance()->setRunChoices(platform::SkyChoices());
    QtApplication::instance()->loadSettings();
    QCOMPARE(inForce(widget), chosen);
}

void tst_DialogSetting::previewFollowsChoices_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("lightning");
    QTest::addColumn<int>("frameRate");

    // Each row states both values, so it also shows that changing one choice leaves the other at
    // its default.
    QTest::newRow("lightning off") << "Lightning" << -1 << false << 40;
    QTest::newRow("10 frames per second") << "FrameRate" << 3 << true << 10;
    // The preview shows its own picture whatever the monitors do.
    QTest::newRow("monitors: span") << "Monitors" << 1 << true << 40;
}

void tst_DialogSetting::previewFollowsChoices()
{
    QFETCH(QString, widget);
    QFETCH(int, item);
    QFETCH(bool, lightning);
    QFETCH(int, frameRate);

    QtDialogSetting dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *preview = qobject_cast<QtNivora *>(row(&dialog, PreviewRow));
    if (!preview)
        QSKIP("the OpenGL here has no shaders: the preview is a black box");
    // The choice is made only once the preview can draw, so the test covers a change to a running
    // preview and the grabbed frames are real.
    QTRY_VERIFY_WITH_TIMEOUT(preview->context() && preview->context()->isValid(), 20000);

    if (item < 0) {
        auto *check = dialog.findChild<QCheckBox *>(widget);
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(check->height() / 2, check->height() / 2));
    } else {
        QVERIFY(chooseWithMouse(dialog.findChild<QComboBox *>(widget), item));
    }
    // Compared without a retry: the preview has to have the new values as soon as the choice has
    // been handled.
    QCOMPARE(preview->lightning(), lightning);
    QCOMPARE(preview->frameRate(), frameRate);
    // It goes on drawing after the change.
    const QImage now = preview->grabFramebuffer();
    // At 10 frames per second a new frame is due about every 100 milliseconds, so 20 seconds is
    // ample.
    QTRY_VERIFY_WITH_TIMEOUT(preview->grabFramebuffer() != now, 20000);
}

void tst_DialogSetting::keyboardMakesChoices_data()
{
    // Focus starts on the manual close box, so 1 Tab leads to the monitors, 2 to lightning and 3
    // to the frame rate. Changing the order of the rows changes these numbers.
    QTest::addColumn<int>("tabs"); // from the first widget that takes focus
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen");

    // The list stays closed: Down moves the selection directly from index 0 to 1, and End moves it
    // to the last item, index 2.
    QTest::newRow("Down on the monitors") << 1 << "Monitors" << int(Qt::Key_Down) << "Span";
    QTest::newRow("End on the monitors") << 1 << "Monitors" << int(Qt::Key_End) << "Primary";
    QTest::newRow("Space on lightning") << 2 << "Lightning" << int(Qt::Key_Space) << "false";
    // From the default of 40, Down gives the next item, 30, and End gives the last, 10.
    QTest::newRow("Down on the frame rate") << 3 << "FrameRate" << int(Qt::Key_Down) << "30";
    QTest::newRow("End on the frame rate") << 3 << "FrameRate" << int(Qt::Key_End) << "10";
}

void tst_DialogSetting::keyboardMakesChoices()
{
    QFETCH(int, tabs);
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(QString, chosen);

    QScopedPointer<QtDialogSetting> dialog(new QtDialogSetting(nullptr));
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.data()));
    // The dialog remembers a focus widget even while inactive, so hasFocus() is needed to know
    // that keys will really reach it.
    QTRY_VERIFY(dialog->focusWidget() && dialog->focusWidget()->hasFocus());
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    // Makes sure the key goes to the intended widget; otherwise a wrong Tab order would appear as
    // a wrong choice further down.
    QCOMPARE(focused->objectName(), widget);

    QTest::keyClick(focused, Qt::Key(key));
    QCOMPARE(inForce(widget), chosen);
    if (auto *preview = dialog->findChild<QtNivora *>()) {
        // The preview is held against the application and not against the data row, so both values
        // are covered whichever one the key changed.
        QCOMPARE(platform::switchText(preview->lightning()), inForce(QStringLiteral("Lightning")));
        QCOMPARE(QString::number(preview->frameRate()), inForce(QStringLiteral("FrameRate")));
    }

    // Escape closes the dialog, which saves the choice when it goes.
    QTest::keyClick(focused, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    // Escape has only hidden the dialog; saving on destruction happens here.
    dialog.reset();
    QCOMPARE(storedValue(widget.toLatin1()), widget.toLatin1() + '=' + chosen.toLatin1());
}

void tst_DialogSetting::programSavesOptionOnClose()
{
    // The whole program in configuration mode: Space on the focused check box, then
    // Escape; the dialog closes, the program ends with 0 and the option is on disk.
    const QString binary = qEnvironmentVariable("NIVORA_BINARY");
    if (binary.isEmpty())
        QSKIP("NIVORA_BINARY is not set");
    // A fresh directory means that the program finds no settings and starts with manual close off,
    // so a single Space must turn it on. It also keeps the program away from the file this test
    // run uses.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // Starts from the inherited environment because the program still needs entries such as the X
    // display; only the configuration directory is replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    QProcess program;
    program.setProcessEnvironment(env);
    // The program's messages go straight to the output of the test, where they help to explain a
    // failure.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(binary, {QStringLiteral("/c")});
    QVERIFY(program.waitForStarted(30000));

    // Asked again until it answers: xdotool has no X error handler, so a window that
    // disappears while it walks the tree (the program's start-up makes and drops some)
    // ends that search with an error and no output.
    QString window;
    // Called repeatedly by qWaitFor below until it returns true. It leaves the window id in the
    // variable above, which stays empty as long as a search fails or finds nothing.
    const auto findWindow = [&] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(program.processId())});
        // The tool prints one id per line, and the first is taken. Empty output gives an empty
        // first entry, which leads to another attempt.
        if (search.waitForFinished(5000) && search.exitCode() == 0)
            window = QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n')).first();
        return !window.isEmpty();
    };
    QVERIFY2(QTest::qWaitFor(findWindow, 60000), "no window of the program appeared");

    // The --sync option waits until the window has the focus before the keys are sent, and the
    // delay separates them. Space has to come before Escape, which ends the dialog.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                                QStringLiteral("space"), QStringLiteral("Escape")}),
             0);
    QVERIFY(program.waitForFinished(60000));
    // Checked before the exit code, which has a meaning only if the program did not crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The file is named after the program: a binary /opt/demo would write Software/demo.conf. It
    // is read after the program has ended, when saving is complete.
    QSettings stored(config.path() + QStringLiteral("/Software/") + QFileInfo(binary).baseName()
                         + QStringLiteral(".conf"),
                     QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("ManualClose")).toString(), QStringLiteral("true"));
}

NIVORA_TEST_MAIN(tst_DialogSetting)

#include "tst_dialogsetting.moc"
