/*
 * Builds the real about dialog again and again and checks what its form layout shows: rows,
 * values, links, buttons and size. On Linux the expected machine values are read from the kernel
 * and the processor, then compared with the dialog's labels and getters. Test methods reach
 * widgets by row number through a few static helpers, so the row order in the layout is a contract
 * they share. State that outlives a test is the list of recorded URLs and the default locale, and
 * both are reset after each one.
 */
#include "nivoratest.h"
#include "modalwatch.h"

#include "dialogs/qtdialogabout.h"
#include "dialogs/qtframeseparator.h"
#include "dialogs/qtlabelhttp.h"
#include "platform/sysinfotext.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QSysInfo>
#include <QTextDocument>
#include <QThread>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

// Stands in for the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // In the order of arrival. Cleared after each test, so links() can expect exactly one entry.
    QList<QUrl> opened;

public slots:
    // QDesktopServices invokes this by its name, given as a string in initTestCase(), so a rename
    // here would not be caught by the compiler. It must stay a slot that takes a single QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

#ifdef Q_OS_LINUX
// The machine summary's facts as the kernel and the processor report them, read here the
// plain way and not through the code under test.
struct MachineFacts
{
    QString hostName;
    QString brand;
    // Rounded to whole megahertz; 0 means that no source gave a value.
    int clockMegahertz = 0;
    // Kilobytes here but bytes in the next field, which is also how values() hands the two to
    // platform::memoryText().
    quint64 installedKilobytes = 0;
    quint64 usableBytes = 0;

    // Compares all five fields, as values() uses it to tell whether anything moved between two
    // readings.
    bool operator==(const MachineFacts &other) const
    {
        return hostName == other.hostName && brand == other.brand
            && clockMegahertz == other.clockMegahertz
            && installedKilobytes == other.installedKilobytes && usableBytes == other.usableBytes;
    }
    QString describe() const
    {
        return QStringLiteral("%1 | %2 | %3 MHz | %4 kB installed | %5 bytes usable")
            .arg(hostName, brand)
            .arg(clockMegahertz)
            .arg(installedKilobytes)
            .arg(usableBytes);
    }

    // A file that can't be opened gives an empty array, which the number conversions below turn
    // into 0. That 0 is what sends read() on to its next source.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static MachineFacts read()
    {
        MachineFacts facts;
        facts.hostName = QString::fromLocal8Bit(readFile(QStringLiteral("/proc/sys/kernel/hostname")).trimmed());

#if defined(__i386__) || defined(__x86_64__)
        // The brand leaves straight from the processor; the pure formatting function of the
        // platform layer turns them into text.
        platform::CpuidBrandLeaves leaves;
        // Leaf 0x80000000 returns the highest extended leaf in eax. The loop stops at that number,
        // so a processor without the brand leaves is never asked for them.
        unsigned int a = 0, b = 0, c = 0, d = 0;
        __cpuid(0x80000000u, a, b, c, d);
        leaves[0].eax = a;
        for (unsigned int leaf = 0x80000002u; leaf <= 0x80000004u && leaf <= leaves[0].eax; ++leaf) {
            __cpuid(leaf, a, b, c, d);
            // Entry 0 holds the answer to the first query, so the brand leaves go to 1 to 3:
            // 0x80000002 - 0x80000001 = 1, and 0x80000004 gives 3.
            leaves[leaf - 0x80000001u] = platform::CpuidRegisters{a, b, c, d};
        }
        facts.brand = platform::brandString(leaves);
#endif

        // The rated clock: cpufreq's base_frequency, else its cpuinfo_max_freq (both in kHz),
        // else the first "cpu MHz" of /proc/cpuinfo.
        for (const char *name : {"base_frequency", "cpuinfo_max_freq"}) {
            const qint64 kilohertz =
                readFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/") + QLatin1String(name))
                    .trimmed()
                    .toLongLong();
            if (kilohertz > 0) {
                // Adding 500 before the integer division rounds to the nearest megahertz: 2899999
                // kHz gives 2900499 / 1000 = 2900, where plain division would give 2899.
                facts.clockMegahertz = int((kilohertz + 500) / 1000);
                break;
            }
        }
        if (facts.clockMegahertz == 0) {
            // The multiline option lets ^ and $ match at each line of the file, and match()
            // returns the first hit, so the first processor listed counts. A value of 2893.202
            // becomes 2893.
            const QRegularExpressionMatch line =
                QRegularExpression(QStringLiteral("^cpu MHz\\s*:\\s*([0-9.]+)\\s*$"),
                                   QRegularExpression::MultilineOption)
                    .match(QString::fromLatin1(readFile(QStringLiteral("/proc/cpuinfo"))));
            facts.clockMegahertz = line.hasMatch() ? qRound(line.captured(1).toDouble()) : 0;
        }

        // Usable: MemTotal. Installed: the kernel's memory blocks, else the usable memory.
        const QRegularExpressionMatch memTotal =
            QRegularExpression(QStringLiteral("^MemTotal:\\s*(\\d+) kB$"), QRegularExpression::MultilineOption)
                .match(QString::fromLatin1(readFile(QStringLiteral("/proc/meminfo"))));
        // Without a match the capture is empty and the result is 0, which values() rejects.
        facts.usableBytes = memTotal.captured(1).toULongLong() * 1024;
        const QString memory = QStringLiteral("/sys/devices/system/memory");
        // The directory holds other entries too, so only names made of "memory" and a number count
        // as blocks.
        const QStringList blocks = QDir(memory).entryList(QDir::Dirs).filter(
            QRegularExpression(QStringLiteral("^memory\\d+$")));
        // The kernel writes this size in hexadecimal without a prefix, hence base 16. "8000000" is
        // 134217728 bytes, or 131072 kB, so 128 blocks make 16777216 kB. Read as decimal it would
        // give a wrong total without any error.
        const quint64 blockBytes = readFile(memory + QStringLiteral("/block_size_bytes")).trimmed().toULongLong(nullptr, 16);
        facts.installedKilobytes = blocks.isEmpty() || blockBytes == 0
            ? facts.usableBytes / 1024
            : quint64(blocks.size()) * (blockBytes / 1024);
        return facts;
    }
};
#endif

// The about dialog on a real X server with this machine's real summary.
class tst_DialogAbout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, and cleanup() after each test and each data
    // row, even a failed one. A slot ending in _data fills the table for the slot of the same
    // name.
    void initTestCase();
    void cleanup();

    void rows_data();
    void rows();
    void values();
    void links_data();
    void links();
    void systemInformation();
    void buildDateFollowsLocale();
    void buttons();
    void qtButtonShowsQtAboutBoxAndReturns();
    void closeButtonEndsExec();
    void fixedSizeFollowsLongestRow();

private:
    static QFormLayout *form(QtDialogAbout *dialog);
    static QWidget *field(QtDialogAbout *dialog, int row);
    static QString labelText(QtDialogAbout *dialog, int row);
    static QString href(const QString &markup);
    static QDate buildDateShown(const QString &text, const QLocale &locale);

    // A member, so that it lives as long as the test object: the URL handlers registered in
    // initTestCase() keep pointing to it.
    UrlRecorder recorder;
};

// Null if the dialog's layout is not a form layout. rows() checks for that; the other helpers use
// the result directly.
QFormLayout *tst_DialogAbout::form(QtDialogAbout *dialog)
{
    return qobject_cast<QFormLayout *>(dialog->layout());
}

// The widget of a row: the spanning widget, or the field of a labelled row.
QWidget *tst_DialogAbout::field(QtDialogAbout *dialog, int row)
{
    QLayoutItem *item = form(dialog)->itemAt(row, QFormLayout::SpanningRole);
    if (!item)
        item = form(dialog)->itemAt(row, QFormLayout::FieldRole);
    // Also null when the row holds a layout instead of a widget, or does not exist.
    return item ? item->widget() : nullptr;
}

// Gives an empty string for a row without a label, which matches the empty label column in
// rows_data().
QString tst_DialogAbout::labelText(QtDialogAbout *dialog, int row)
{
    QLayoutItem *item = form(dialog)->itemAt(row, QFormLayout::LabelRole);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// The pattern is anchored at both ends, so the whole text must be one link. Anything else gives an
// empty string, which links() then rejects as an invalid URL.
QString tst_DialogAbout::href(const QString &markup)
{
    return QRegularExpression(QStringLiteral("^<a href=\"([^\"]*)\">.*</a>$")).match(markup).captured(1);
}

// The date of a text in the locale's long format; invalid unless the text is exactly that
// date written so. (The day of the build is the day the dialog's code was compiled, which
// need not be the day this test was.)
QDate tst_DialogAbout::buildDateShown(const QString &text, const QLocale &locale)
{
    const QDate date = locale.toDate(text, QLocale::LongFormat);
    // Writing the parsed date back and comparing rejects a text that can be parsed but is not
    // written the way the locale writes it.
    return date.isValid() && locale.toString(date, QLocale::LongFormat) == text ? date : QDate();
}

void tst_DialogAbout::initTestCase()
{
    // The tests close their dialogs one after another. Without this, closing the last visible
    // window could ask the application to quit and end the event loops of later tests.
    QApplication::setQuitOnLastWindowClosed(false);
    // Both schemes are caught, so a plain http link would also be recorded instead of starting a
    // browser; links() then insists on https.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
}

void tst_DialogAbout::cleanup()
{
    // Undoes the German default of buildDateFollowsLocale(), which would otherwise change the
    // dates and numbers that later tests see.
    QLocale::setDefault(QLocale::system());
    recorder.opened.clear();
}

void tst_DialogAbout::rows_data()
{
    // Rows count from 0, as in the layout, while the tags count from 1. Labels are compared
    // exactly, including the trailing space and missing colon of "Compiled with ".
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label"); // empty: the widget spans both columns
    QTest::addColumn<QString>("className");

    QTest::newRow("1 author") << 0 << "" << "QtLabelHttp";
    QTest::newRow("2 build") << 1 << "" << "QLabel";
    QTest::newRow("3 shader") << 2 << "" << "QtLabelHttp";
    QTest::newRow("4 separator") << 3 << "" << "QtFrameSeparator";
    QTest::newRow("5 host") << 4 << "Host name:" << "QLabel";
    QTest::newRow("6 machine") << 5 << "Machine ID:" << "QLabel";
    QTest::newRow("7 cpu") << 6 << "CPU:" << "QLabel";
    QTest::newRow("8 processors") << 7 << "Logical processors:" << "QLabel";
    QTest::newRow("9 ram") << 8 << "RAM:" << "QLabel";
    QTest::newRow("10 system") << 9 << "System:" << "QLabel";
    QTest::newRow("11 compiler") << 10 << "Compiled with " << "QLabel";
    QTest::newRow("12 separator") << 11 << "" << "QtFrameSeparator";
    QTest::newRow("13 quotation") << 12 << "" << "QtLabelHttp";
    QTest::newRow("14 buttons") << 13 << "" << "QDialogButtonBox";
}

void tst_DialogAbout::rows()
{
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(QString, className);

    QtDialogAbout dialog(nullptr);
    QVERIFY(form(&dialog));
    QCOMPARE(form(&dialog)->rowCount(), 14);
    // This constraint is what fixedSizeFollowsLongestRow() sees at work on the shown window.
    QCOMPARE(form(&dialog)->sizeConstraint(), QLayout::SetFixedSize);
    QVERIFY(dialog.windowTitle().isEmpty());

    QWidget *widget = field(&dialog, row);
    QVERIFY(widget);
    // Compares the name of the actual class, so a subclass such as a link label does not pass
    // where a plain QLabel is expected.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget(), &dialog);
    const bool spans = form(&dialog)->itemAt(row, QFormLayout::SpanningRole) != nullptr;
    QCOMPARE(spans, label.isEmpty());
    QCOMPARE(labelText(&dialog, row), label);

    if (className == QLatin1String("QLabel") && !label.isEmpty()) {
        // The values: plain labels as Qt makes them.
        auto *value = qobject_cast<QLabel *>(widget);
        QCOMPARE(value->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(value->textFormat(), Qt::AutoText);
        QCOMPARE(value->textInteractionFlags(), Qt::LinksAccessibleByMouse);
    } else if (qobject_cast<QLabel *>(widget)) {
        // Labels that span both columns are centred. links() depends on this when it clicks the
        // middle of a link.
        QCOMPARE(qobject_cast<QLabel *>(widget)->alignment(), Qt::AlignCenter);
    }
}

void tst_DialogAbout::values()
{
#ifndef Q_OS_LINUX
    QSKIP("The machine's facts are read from Linux's own files here");
#else
    // The facts are read before and after the dialog is built, again until nothing moved in
    // between: without a cpufreq driver "cpu MHz" can be a measurement that moves.
    MachineFacts before;
    MachineFacts after;
    QScopedPointer<QtDialogAbout> dialog;
    for (int attempt = 0; attempt < 20; ++attempt) {
        before = MachineFacts::read();
        // Built between the two readings, and replaced on each attempt, so the dialog that is
        // finally checked belongs to the pair of readings that agreed.
        dialog.reset(new QtDialogAbout(nullptr));
        after = MachineFacts::read();
        if (after == before)
            break;
    }
    QVERIFY2(after == before, qPrintable(before.describe() + QStringLiteral(", then ") + after.describe()));
    QVERIFY(before.usableBytes > 0);
    auto text = [&](int row) { return qobject_cast<QLabel *>(field(dialog.data(), row))->text(); };

    // The expected texts go through the platform layer's own formatting functions, so this test
    // judges the facts behind them. The shape of the memory and clock texts is checked in
    // systemInformation().
    const QString processor = before.brand + QLatin1Char(' ') + platform::clockText(before.clockMegahertz);
    const QString memory = platform::memoryText(before.installedKilobytes, before.usableBytes);
    QCOMPARE(text(4), before.hostName);
    QCOMPARE(text(5), platform::machineIdText(QSysInfo::machineUniqueId()));
    QCOMPARE(text(6), processor);
    // Formatted with the default locale, so the expected digits follow the same settings as the
    // running application.
    QCOMPARE(text(7), QLocale().toString(QThread::idealThreadCount()));
    QCOMPARE(text(8), memory);
    QCOMPARE(text(9), QSysInfo::prettyProductName());
    QCOMPARE(text(10), QStringLiteral("C++17"));
    // The getters say the same.
    QCOMPARE(dialog->processorName() + QLatin1Char(' ') + dialog->processorSpeed(), processor);
    QCOMPARE(dialog->memory(), memory);
    // The build date itself is judged in systemInformation().
    QCOMPARE(text(1), QStringLiteral("Build on ") + dialog->buildDate());
#endif
}

void tst_DialogAbout::links_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shownPattern");

    QTest::newRow("author") << 0 << "^\\S.*\\S$";
    QTest::newRow("shader") << 2 << "^Based on nivora shader$";
    // A quotation, then in parentheses whom it is by.
    QTest::newRow("quotation") << 12 << QString::fromUtf8("^\xe2\x80\x9c[^\xe2\x80\x9d]+\xe2\x80\x9d \\([A-Z][^()]+\\)$");
}

void tst_DialogAbout::links()
{
    QFETCH(int, row);
    QFETCH(QString, shownPattern);

    QtDialogAbout dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *link = qobject_cast<QtLabelHttp *>(field(&dialog, row));
    QVERIFY(link);
    // The address is checked before the click, so a malformed link fails here with its markup
    // printed and not later as a missing URL.
    const QUrl url(href(link->text()));
    QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(),
             qPrintable(link->text()));

    // The document resolves tags and entities, so the pattern is matched against what a user reads
    // and not against the markup. A line break in the markup would show up as a newline and fail
    // the last check.
    QTextDocument document;
    document.setHtml(link->text());
    const QString shown = document.toPlainText();
    QVERIFY2(QRegularExpression(shownPattern).match(shown).hasMatch(), qPrintable(shown));
    QVERIFY(!shown.contains(QLatin1Char('\n')));

    // The click must land on the link text itself, not just on the label, and the centre does so
    // because the text is centred.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
    QTRY_COMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened.first(), url);
}

void tst_DialogAbout::systemInformation()
{
    QtDialogAbout dialog(nullptr);

    // Accepts a text such as "15.87 GB (Usable 15.54 GB)", with exactly two decimals in both
    // numbers.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d GB \\(Usable \\d+\\.\\d\\d GB\\)$"))
                 .match(dialog.memory()).hasMatch(), qPrintable(dialog.memory()));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d GHz$")).match(dialog.processorSpeed()).hasMatch(),
             qPrintable(dialog.processorSpeed()));
    // Holds only if the name has no space at either end and no doubled spaces go unnoticed at its
    // edges.
    QCOMPARE(dialog.processorName(), dialog.processorName().trimmed());
#ifdef Q_PROCESSOR_X86
    QVERIFY(!dialog.processorName().isEmpty());
#endif
    QCOMPARE(dialog.compiler(), QStringLiteral("C++17"));

    // The build date: a date in the default locale's long format, no later than the day
    // this program, which holds the dialog's code, was linked.
    const QDate built = buildDateShown(dialog.buildDate(), QLocale());
    QVERIFY2(built.isValid(), qPrintable(dialog.buildDate()));
    QVERIFY2(built <= QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date(),
             qPrintable(dialog.buildDate()));
}

void tst_DialogAbout::buildDateFollowsLocale()
{
    // The date is taken under the starting locale, before the default changes. As a QDate it no
    // longer depends on any language, so the second dialog's text can be compared with the same
    // day written in German.
    const QDate built = buildDateShown(QtDialogAbout(nullptr).buildDate(), QLocale());
    QVERIFY(built.isValid());
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    QtDialogAbout dialog(nullptr);

    QCOMPARE(dialog.buildDate(), german.toString(built, QLocale::LongFormat));
    QCOMPARE(qobject_cast<QLabel *>(field(&dialog, 1))->text(),
             QStringLiteral("Build on ") + german.toString(built, QLocale::LongFormat));
    // The numbers of the summary keep their decimal point.
    QVERIFY(dialog.memory().contains(QLatin1Char('.')));
    // German writes decimals with a comma, so a number formatted with the default locale, such as
    // "15,87", would fail here.
    QVERIFY(!dialog.memory().contains(QLatin1Char(',')));
    QVERIFY(dialog.processorSpeed().contains(QLatin1Char('.')));
}

void tst_DialogAbout::buttons()
{
    QtDialogAbout dialog(nullptr);
    auto *box = qobject_cast<QDialogButtonBox *>(field(&dialog, 13));
    QVERIFY(box);
    QCOMPARE(box->buttons().size(), 2);
    QPushButton *close = box->button(QDialogButtonBox::Close);
    QVERIFY(close);
    // QIcon has no equality operator, so icons are compared as rendered images of one size.
    QCOMPARE(close->icon().pixmap(16).toImage(),
             QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16).toImage());
    // With exactly two buttons, the one that is not Close must be the Qt button, whichever order
    // the style puts them in.
    QAbstractButton *qt = box->buttons().at(0) == close ? box->buttons().at(1) : box->buttons().at(0);
    QVERIFY(qt->text().isEmpty());
    QCOMPARE(box->buttonRole(qt), QDialogButtonBox::ActionRole);
    QCOMPARE(qt->parentWidget(), box);
    QCOMPARE(qt->icon().pixmap(32).toImage(), QIcon(QStringLiteral(":/icon/qt.png")).pixmap(32).toImage());
    // Two null images compare equal, so the comparison above does not by itself show that the
    // button has an icon.
    QVERIFY(!qt->icon().isNull());
}

void tst_DialogAbout::qtButtonShowsQtAboutBoxAndReturns()
{
    QtDialogAbout dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = qobject_cast<QDialogButtonBox *>(field(&dialog, 13));
    QAbstractButton *qt = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        if (box->buttonRole(b) == QDialogButtonBox::ActionRole)
            qt = b;
    }
    QVERIFY(qt);

    // The second round shows that the button still works after the message box has been closed
    // once.
    for (int round = 0; round < 2; ++round) {
        QString title;
        QTimer poll;
        // Set up before the click, because the click is expected to return only when the message
        // box has closed, so nothing after it could close the box. If the callback never ran, the
        // title would stay empty and fail the comparison.
        watchForModal<QMessageBox>(poll, [&](QMessageBox *message) {
            title = message->windowTitle();
            message->done(0);
        });
        QTest::mouseClick(qt, Qt::LeftButton);
        QVERIFY(!poll.isActive());
        QCOMPARE(title, QStringLiteral("About Qt"));
        // Back at the about dialog, which stays open.
        QVERIFY(dialog.isVisible());
        auto visibleBoxes = [] {
            int count = 0;
            // The list of top-level widgets includes hidden ones, so a box counts only while it is
            // visible.
            for (QWidget *w : QApplication::topLevelWidgets())
                count += qobject_cast<QMessageBox *>(w) && w->isVisible() ? 1 : 0;
            return count;
        };
        QCOMPARE(visibleBoxes(), 0);
        QVERIFY(!QApplication::activeModalWidget());
    }
}

void tst_DialogAbout::closeButtonEndsExec()
{
    QtDialogAbout dialog(nullptr);
    auto *box = qobject_cast<QDialogButtonBox *>(field(&dialog, 13));
    // A zero timer fires only once an event loop runs, here the one in exec(), when the dialog is
    // already shown. It has to be queued first, as exec() blocks.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    // exec() returns because Close closed the dialog, not because of a time-out.
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    // If Close did nothing, this ends exec() after 60 seconds, so the test fails on the flag
    // instead of hanging.
    connect(&guard, &QTimer::timeout, &dialog, [&] { timedOut = true; dialog.done(42); });
    guard.start(60000);
    dialog.exec();
    QVERIFY(!timedOut);
    QVERIFY(!dialog.isVisible());
}

void tst_DialogAbout::fixedSizeFollowsLongestRow()
{
    QtDialogAbout dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QSize size = dialog.size();
    QCOMPARE(size, dialog.sizeHint());
    QCOMPARE(dialog.minimumSize(), size);
    QCOMPARE(dialog.maximumSize(), size);
    // Equal minimum and maximum sizes should make this request ineffective. The short wait lets
    // pending window events arrive before the size is read again.
    dialog.resize(size + QSize(300, 300));
    QTest::qWait(50);
    QCOMPARE(dialog.size(), size);

    // Every row gets at least its own width, and the widest one sets the dialog's width.
    int widest = 0;
    for (int row = 0; row < 14; ++row) {
        QWidget *widget = field(&dialog, row);
        QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(QString::number(row)));
        // A labelled row also needs the label column and the gap: with a hint of 300, a label
        // width of 120 and a spacing of 6, it needs 426. A spanning row has no label item and
        // needs only its hint.
        int needed = widget->sizeHint().width();
        if (QLayoutItem *label = form(&dialog)->itemAt(row, QFormLayout::LabelRole))
            needed += label->geometry().width() + form(&dialog)->horizontalSpacing();
        widest = qMax(widest, needed);
    }
    const QMargins margins = form(&dialog)->contentsMargins();
    // Checks for equality, so a dialog wider than its widest row fails too. A widest row of 426
    // with margins of 9 on each side must give 444.
    QCOMPARE(dialog.width(), widest + margins.left() + margins.right());
}

NIVORA_TEST_MAIN(tst_DialogAbout)

#include "tst_dialogabout.moc"
