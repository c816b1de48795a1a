#include "nivoratest.h"

#include "dialogs/qtdialog.h"
#include "dialogs/qtdialogabout.h"
#include "dialogs/qtdialogsetting.h"
#include "dialogs/qtframeseparator.h"
#include "dialogs/qtlabelhttp.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QLineEdit>
#include <QProcess>
#include <QScopedPointer>
#include <QTextDocument>
#include <QVBoxLayout>

// Stands in for the desktop's browser: counts the addresses it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class tst_DialogParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void objectNames_data();
    void objectNames();

#ifndef Q_OS_WIN
    // The hints an X11 window manager reads (through xprop): Windows has none of them.
    void dialogTitleBarHasNoButtons_data();
    void dialogTitleBarHasNoButtons();
#endif

    void linkLabelMarkup_data();
    void linkLabelMarkup();
    void linkLabelOpensOnceByMouse();
    void linkLabelOpensOnceByKeyboard();
    void linkLabelPointingHandEverywhere();

    void separatorSpansFormRow();

private:
    UrlRecorder recorder;
};

void tst_DialogParts::initTestCase()
{
    // The dialogs here are top-level windows of a test, not of the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
}

void tst_DialogParts::cleanup()
{
    recorder.opened.clear();
}

void tst_DialogParts::objectNames_data()
{
    QTest::addColumn<QWidget *>("widget");
    QTest::addColumn<QString>("name");

    QTest::newRow("QtDialog") << static_cast<QWidget *>(new QtDialog(nullptr)) << "QtDialog";
    QTest::newRow("QtLabelHttp") << static_cast<QWidget *>(new QtLabelHttp("https://example.org/", "x", nullptr)) << "QtLabelHttp";
    QTest::newRow("QtFrameSeparator") << static_cast<QWidget *>(new QtFrameSeparator(nullptr)) << "QtFrameSeparator";
    QTest::newRow("QtDialogSetting") << static_cast<QWidget *>(new QtDialogSetting(nullptr)) << "QtDialogSetting";
    QTest::newRow("QtDialogAbout") << static_cast<QWidget *>(new QtDialogAbout(nullptr)) << "QtDialogAbout";
}

void tst_DialogParts::objectNames()
{
    QFETCH(QWidget *, widget);
    QFETCH(QString, name);
    QScopedPointer<QWidget> owner(widget);

    QCOMPARE(widget->objectName(), name);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), name);
    QCOMPARE(widget->qt_metacast(qPrintable(name)), static_cast<void *>(widget));
    QCOMPARE(widget->qt_metacast(nullptr), nullptr);
    if (name.startsWith(QLatin1String("QtDialog")))
        QVERIFY(qobject_cast<QtDialog *>(widget));
}

#ifndef Q_OS_WIN
void tst_DialogParts::dialogTitleBarHasNoButtons_data()
{
    QTest::addColumn<QWidget *>("dialog");
    QTest::addColumn<bool>("fixedSize");

    QTest::newRow("QtDialog") << static_cast<QWidget *>(new QtDialog(nullptr)) << false;
    QTest::newRow("QtDialogSetting") << static_cast<QWidget *>(new QtDialogSetting(nullptr)) << true;
    QTest::newRow("QtDialogAbout") << static_cast<QWidget *>(new QtDialogAbout(nullptr)) << true;
}

void tst_DialogParts::dialogTitleBarHasNoButtons()
{
    QFETCH(QWidget *, dialog);
    QFETCH(bool, fixedSize);
    QScopedPointer<QWidget> owner(dialog);

    // A dialog window with a title and nothing else: no close, minimise, maximise,
    // context-help button and no system menu.
    QCOMPARE(dialog->windowFlags(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QCOMPARE(int(dialog->windowFlags()), 0x02001000 | int(Qt::Dialog));

    // What the window manager is told: the Motif hints allow moving (and, for a plain
    // QtDialog, resizing) but neither closing nor minimising nor maximising.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(dialog->winId()),
                                          QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("WM_NORMAL_HINTS")});
    QVERIFY(xprop.waitForFinished(30000));
    const QString output = QString::fromLatin1(xprop.readAllStandardOutput());
    const QString hints = output.section(QLatin1Char('\n'), 0, 0).trimmed();
    const QStringList values = hints.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QVERIFY2(values.size() == 5, qPrintable(hints));
    bool ok = false;
    const uint flags = values.at(0).trimmed().toUInt(&ok, 16);
    QVERIFY(ok);
    const uint functions = values.at(1).trimmed().toUInt(&ok, 16);
    QVERIFY(ok);
    QVERIFY2(flags & 0x1, qPrintable(hints)); // the functions field is in force
    enum { Move = 0x4, Minimize = 0x8, Maximize = 0x10, Close = 0x20, All = 0x1 };
    QVERIFY2(!(functions & (Minimize | Maximize | Close | All)), qPrintable(hints));
    QVERIFY2(functions & Move, qPrintable(hints));

    // The dialogs with a fixed-size layout tell the window manager that they cannot be
    // resized: their minimum and maximum sizes are both their size.
    if (fixedSize) {
        const QString size = QStringLiteral("%1 by %2").arg(dialog->width()).arg(dialog->height());
        QVERIFY2(output.contains(QStringLiteral("program specified minimum size: ") + size), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("program specified maximum size: ") + size), qPrintable(output));
    }
}
#endif

void tst_DialogParts::linkLabelMarkup_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "https://example.org/page" << "Example"
                           << "<a href=\"https://example.org/page\">Example</a>" << "Example";
    QTest::newRow("placeholder-like text is not substituted again")
        << "https://example.org/%2" << "100%1"
        << "<a href=\"https://example.org/%2\">100%1</a>" << "100%1";
    QTest::newRow("markup in the text is interpreted")
        << "https://example.org/" << "<b>bold</b> &amp; more"
        << "<a href=\"https://example.org/\"><b>bold</b> &amp; more</a>" << "bold & more";
    QTest::newRow("non-ASCII") << "https://example.org/" << QString::fromUtf8("\xe2\x99\xa9 note")
                               << QString::fromUtf8("<a href=\"https://example.org/\">\xe2\x99\xa9 note</a>")
                               << QString::fromUtf8("\xe2\x99\xa9 note");
}

void tst_DialogParts::linkLabelMarkup()
{
    QFETCH(QString, url);
    QFETCH(QString, text);
    QFETCH(QString, markup);
    QFETCH(QString, shown);

    QWidget parent;
    QtLabelHttp label(url, text, &parent);
    QCOMPARE(label.text(), markup);
    QCOMPARE(label.textFormat(), Qt::RichText);
    QCOMPARE(label.textInteractionFlags(), Qt::TextBrowserInteraction);
    // The label reports the link and opens it itself, web addresses only.
    QVERIFY(!label.openExternalLinks());
    QCOMPARE(label.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label.windowType(), Qt::Widget);

    // What the label shows is the text, not the markup.
    QTextDocument document;
    document.setHtml(label.text());
    QCOMPARE(document.toPlainText(), shown);
}

void tst_DialogParts::linkLabelOpensOnceByMouse()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QtLabelHttp(QStringLiteral("https://example.org/tune?v=1&x=2"),
                                  QStringLiteral("Recommended"), &window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QTRY_COMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened.first(), QUrl(QStringLiteral("https://example.org/tune?v=1&x=2")));
    // Nothing more arrives later, e.g. from a second activation path.
    QTest::qWait(200);
    QCOMPARE(recorder.opened.size(), 1);

    // A click beside the link opens nothing.
    recorder.opened.clear();
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    window.resize(window.width() + 400, window.height());
    QTRY_VERIFY(label->width() > label->sizeHint().width() + 300);
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(label->width() - 5, label->height() / 2));
    QTest::qWait(200);
    QCOMPARE(recorder.opened.size(), 0);
}

void tst_DialogParts::linkLabelOpensOnceByKeyboard()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *label = new QtLabelHttp(QStringLiteral("https://example.org/keys"), QStringLiteral("Keys"), &window);
    layout->addWidget(before);
    layout->addWidget(label);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());

    // Tab reaches the label, and within it the link (Qt gives the label focus first and
    // the link with the next Tab); Enter follows the link.
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Tab);
    QTRY_COMPARE(label->selectedText(), QStringLiteral("Keys"));
    QVERIFY(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Return);
    QTRY_COMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened.first(), QUrl(QStringLiteral("https://example.org/keys")));
    QTest::qWait(200);
    QCOMPARE(recorder.opened.size(), 1);
}

void tst_DialogParts::linkLabelPointingHandEverywhere()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QtLabelHttp(QStringLiteral("https://example.org/"), QStringLiteral("x"), &window);
    label->setMinimumWidth(300);
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Over the link and far beside it.
    for (const QPoint &at : {label->rect().topLeft() + QPoint(2, 2), label->rect().bottomRight() - QPoint(2, 2)}) {
        QTest::mouseMove(label, at);
        QTRY_COMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }
}

void tst_DialogParts::separatorSpansFormRow()
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *wide = new QLineEdit(QStringLiteral("a fairly long value in the field column"), &window);
    wide->setMinimumWidth(400);
    form->addRow(QStringLiteral("A label:"), wide);
    auto *separator = new QtFrameSeparator(&window);
    form->addRow(separator);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(separator->frameShape(), QFrame::HLine);
    QCOMPARE(separator->frameShadow(), QFrame::Sunken);
    QCOMPARE(separator->lineWidth(), 1);
    QCOMPARE(separator->midLineWidth(), 0);
    QCOMPARE(separator->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // The whole width of the form, from the label column's left edge to the field's right.
    QTRY_COMPARE(separator->geometry().left(), form->labelForField(wide)->geometry().left());
    QCOMPARE(separator->geometry().right(), wide->geometry().right());
    // One sunken line: a dark and a light pixel row, nothing taller.
    QCOMPARE(separator->height(), separator->sizeHint().height());
    QVERIFY(separator->height() <= 3);
}

NIVORA_TEST_MAIN(tst_DialogParts)

#include "tst_dialogparts.moc"
