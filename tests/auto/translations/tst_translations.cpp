#include "nivoratest.h"
#include "modalwatch.h"

#include "app/translations.h"
#include "dialogs/qtdialogabout.h"
#include "dialogs/qtdialogsetting.h"
#include "platform/sysinfotext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QSysInfo>
#include <QTextDocument>
#include <QThread>

#include <memory>

namespace {

// One text the user sees: a label's, a button's, an item of a box's or a window's title, as
// plain text.
struct Shown
{
    QWidget *widget = nullptr;
    QString text;
};

QString plainText(const QLabel *label)
{
    if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The window title and then every label, button and item of a box of a dialog, in the order
// they were made.
QVector<Shown> shownTexts(QWidget *dialog)
{
    QVector<Shown> texts{{dialog, dialog->windowTitle()}};
    const auto widgets = dialog->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->window() != dialog)
            continue; // the about dialog is a child of the settings dialog
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts.append({label, plainText(label)});
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts.append({button, button->text()});
        else if (auto *box = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < box->count(); ++i)
                texts.append({box, box->itemText(i)});
    }
    return texts;
}

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), widget->objectName());
}

// Whether a label, button or box shows its whole text: the text fits the room the widget has
// for it after the layout, measured with the widget's own font, and the widget has at least
// the size it asks for and lies inside its dialog. Empty when it does, else what is wrong.
QString clipped(QWidget *widget, QWidget *dialog, const QString &text)
{
    const QFontMetrics metrics = widget->fontMetrics();
    const QRect inDialog(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
    if (!dialog->rect().contains(inDialog))
        return QStringLiteral("lies at %1,%2 %3x%4, outside its dialog of %5x%6")
            .arg(inDialog.x()).arg(inDialog.y()).arg(inDialog.width()).arg(inDialog.height())
            .arg(dialog->width()).arg(dialog->height());
    const QSize hint = widget->sizeHint();
    if (widget->width() < hint.width() || widget->height() < hint.height())
        return QStringLiteral("is %1x%2, smaller than the %3x%4 it asks for")
            .arg(widget->width()).arg(widget->height()).arg(hint.width()).arg(hint.height());
    int room = widget->contentsRect().width();
    int height = widget->contentsRect().height();
    int needed = metrics.horizontalAdvance(text);
    if (auto *checkBox = qobject_cast<QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(checkBox);
        option.text = text;
        const QRect contents = checkBox->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, checkBox);
        room = contents.width();
        height = contents.height();
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        room = contents.width();
        height = contents.height();
        if (!button->icon().isNull())
            needed += button->iconSize().width();
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
        // Every item, not just the current one: the box shows whichever the user picks.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        option.currentText = text;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        room = field.width();
        height = field.height();
    }
    if (needed > room)
        return QStringLiteral("needs %1 pixels for its text and has %2").arg(needed).arg(room);
    if (metrics.height() > height)
        return QStringLiteral("needs %1 pixels of height for its text and has %2").arg(metrics.height()).arg(height);
    return QString();
}

// The about dialog's values that come from the machine, the same in every language.
QStringList machineValues(const QtDialogAbout &about)
{
    return {QSysInfo::machineHostName(),
            platform::machineIdText(QSysInfo::machineUniqueId()),
            QStringLiteral("%1 %2").arg(about.processorName(), about.processorSpeed()),
            QLocale().toString(QThread::idealThreadCount()),
            QSysInfo::prettyProductName(),
            about.compiler()};
}

// Both dialogs open on the screen: the settings dialog, the about dialog over it.
struct OpenDialogs
{
    std::unique_ptr<QtDialogSetting> setting{new QtDialogSetting(nullptr)};
    QtDialogAbout *about = nullptr;

    bool open()
    {
        setting->show();
        about = new QtDialogAbout(setting.get());
        about->show();
        return QTest::qWaitForWindowExposed(setting.get()) && QTest::qWaitForWindowExposed(about);
    }
};

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private:
    QVector<QString> englishSetting;
    QVector<QString> englishAbout;
    QDate buildDay;

    static QVector<QString> textsOf(QWidget *dialog)
    {
        QVector<QString> texts;
        const auto shown = shownTexts(dialog);
        for (const Shown &one : shown)
            texts.append(one.text);
        return texts;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(translations::install({}), QString());
        OpenDialogs english;
        QVERIFY(english.open());
        englishSetting = textsOf(english.setting.get());
        englishAbout = textsOf(english.about);
        buildDay = QLocale().toDate(english.about->buildDate(), QLocale::LongFormat);
        QVERIFY2(buildDay.isValid(), qPrintable(english.about->buildDate()));
    }

    void cleanup() { translations::install({}); }

    // The user-interface languages the system may name, and the translation each gets.
    void languageFor_data()
    {
        QTest::addColumn<QString>("uiLanguage");
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de" << "de";
        QTest::newRow("de-AT") << "de-AT" << "de";
        QTest::newRow("de_CH.UTF-8") << "de_CH.UTF-8" << "de";
        QTest::newRow("fr-CA") << "fr-CA" << "fr";
        QTest::newRow("ja-JP") << "ja-JP" << "ja";
        QTest::newRow("pt-BR") << "pt-BR" << "pt_BR";
        QTest::newRow("pt_BR") << "pt_BR" << "pt_BR";
        QTest::newRow("pt-PT") << "pt-PT" << "";
        QTest::newRow("pt") << "pt" << "";
        QTest::newRow("zh-Hans-CN") << "zh-Hans-CN" << "zh_CN";
        QTest::newRow("zh-CN") << "zh-CN" << "zh_CN";
        QTest::newRow("zh_SG") << "zh_SG" << "zh_CN";
        QTest::newRow("zh-Hant-TW") << "zh-Hant-TW" << "";
        QTest::newRow("zh-TW") << "zh-TW" << "";
        QTest::newRow("en-US") << "en-US" << "";
        QTest::newRow("sv-SE") << "sv-SE" << "";
        QTest::newRow("C") << "C" << "";
        QTest::newRow("empty") << "" << "";
    }
    void languageFor()
    {
        QFETCH(QString, uiLanguage);
        QFETCH(QString, language);
        QCOMPARE(translations::languageFor(uiLanguage), language);
    }

    // The first of the user's languages that has a translation wins; English when none has.
    void firstLanguageThatFits()
    {
        QCOMPARE(translations::install({QStringLiteral("sv-SE"), QStringLiteral("nl-BE"), QStringLiteral("de-DE")}),
                 QStringLiteral("nl"));
        QCOMPARE(QLocale().name(), QStringLiteral("nl_BE"));
        QCOMPARE(QCoreApplication::translate("QtDialogSetting", "About..."), QStringLiteral("Info..."));
        QCOMPARE(translations::install({QStringLiteral("sv-SE"), QStringLiteral("en-GB")}), QString());
        QCOMPARE(QCoreApplication::translate("QtDialogSetting", "About..."), QStringLiteral("About..."));
        QCOMPARE(QLocale(), QLocale::system());
    }

    // Both dialogs in each language: no text of ours left in English, every text shown
    // whole, the build date in the language's long format, Qt's own texts translated too.
    void dialogs_data()
    {
        QTest::addColumn<QString>("language");
        const QStringList languages = translations::languages();
        for (const QString &language : languages)
            QTest::newRow(qPrintable(language)) << language;
    }
    void dialogs()
    {
        QFETCH(QString, language);
        QString uiLanguage = language;
        uiLanguage.replace(QLatin1Char('_'), QLatin1Char('-'));
        QCOMPARE(translations::install({uiLanguage}), language);
        // Qt's own translation is there (Debian: qttranslations5-l10n; built into the Windows program).
        const QString qtAbout = QCoreApplication::translate("QMessageBox", "About Qt");
        QVERIFY2(qtAbout != QLatin1String("About Qt"),
                 qPrintable(QStringLiteral("Qt's own qtbase_%1.qm was not found").arg(language)));

        OpenDialogs dialogs;
        QVERIFY(dialogs.open());
        const QStringList sameEverywhere = machineValues(*dialogs.about);
        const QVector<QPair<QWidget *, QVector<QString>>> compared{{dialogs.setting.get(), englishSetting},
                                                                    {dialogs.about, englishAbout}};
        for (const auto &pair : compared) {
            QWidget *dialog = pair.first;
            const QVector<QString> &english = pair.second;
            const QVector<Shown> shown = shownTexts(dialog);
            QCOMPARE(shown.size(), english.size());
            for (int i = 0; i < shown.size(); ++i) {
                const Shown &one = shown.at(i);
                if (!english.at(i).isEmpty() && !sameEverywhere.contains(english.at(i)))
                    QVERIFY2(one.text != english.at(i),
                             qPrintable(QStringLiteral("%1 still reads \"%2\"").arg(describe(one.widget), one.text)));
                if (one.widget == dialog || one.text.isEmpty())
                    continue;
                const QString problem = clipped(one.widget, dialog, one.text);
                QVERIFY2(problem.isEmpty(),
                         qPrintable(QStringLiteral("%1 \"%2\" %3").arg(describe(one.widget), one.text, problem)));
            }
            // The whole dialog on the screen, title bar and frame included.
            const QRect screen = dialog->screen()->availableGeometry();
            QVERIFY2(dialog->frameGeometry().width() <= screen.width() && dialog->frameGeometry().height() <= screen.height(),
                     qPrintable(QStringLiteral("%1 is %2x%3 on a screen of %4x%5")
                                    .arg(describe(dialog))
                                    .arg(dialog->frameGeometry().width())
                                    .arg(dialog->frameGeometry().height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
        }

        // What stays as it is: the key, the product's and the shader's names.
        const QString checkBox = dialogs.setting->findChild<QCheckBox *>(QStringLiteral("ManualClose"))->text();
        QVERIFY2(checkBox.contains(QLatin1String("ALT+F4")), qPrintable(checkBox));
        const auto links = dialogs.about->findChildren<QLabel *>(QStringLiteral("QtLabelHttp"));
        QVERIFY(links.size() == 3);
        QVERIFY2(plainText(links.at(0)).contains(QLatin1String("Nivora")), qPrintable(plainText(links.at(0))));
        QVERIFY2(plainText(links.at(1)).contains(QLatin1String("nivora")), qPrintable(plainText(links.at(1))));

        // The build date in the language's long format, in the translated line.
        const QString date = QLocale(uiLanguage).toString(buildDay, QLocale::LongFormat);
        const QString buildLine = QCoreApplication::translate("QtDialogAbout", "Build on %1").arg(date);
        bool found = false;
        const auto labels = dialogs.about->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            found = found || label->text() == buildLine;
        QVERIFY2(found, qPrintable(QStringLiteral("no label reads \"%1\"").arg(buildLine)));

        // Qt's about box, from the about dialog's Qt button, in the same language.
        QPushButton *qtButton = nullptr;
        const auto buttons = dialogs.about->findChild<QDialogButtonBox *>()->buttons();
        for (QAbstractButton *button : buttons)
            if (button->text().isEmpty())
                qtButton = qobject_cast<QPushButton *>(button);
        QVERIFY(qtButton);
        QString qtBoxTitle;
        QTimer poll;
        watchForModal<QMessageBox>(poll, [&qtBoxTitle](QMessageBox *box) {
            qtBoxTitle = box->windowTitle();
            box->close();
        });
        qtButton->click();
        QCOMPARE(qtBoxTitle, qtAbout);
    }

#ifndef Q_OS_WIN
    // The language the system names, as the program takes it at start: the desktop's
    // environment in a child process of this test (see main below).
    void systemLanguage_data()
    {
        QTest::addColumn<QString>("languageVariable");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("checkBox");
        QTest::newRow("LANG=de_DE.UTF-8") << "" << "de_DE.UTF-8" << "de" << "Manuell schließen (ALT+F4)";
        QTest::newRow("LANGUAGE=sv:ja") << "sv:ja" << "sv_SE.UTF-8" << "ja" << "手動で閉じる (ALT+F4)";
        QTest::newRow("LANG=pt_PT.UTF-8") << "" << "pt_PT.UTF-8" << "" << "Manual close (ALT+F4)";
        QTest::newRow("LANG=C") << "" << "C" << "" << "Manual close (ALT+F4)";
    }
    void systemLanguage()
    {
        QFETCH(QString, languageVariable);
        QFETCH(QString, lang);
        QFETCH(QString, language);
        QFETCH(QString, checkBox);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QLatin1String(name));
        if (!languageVariable.isEmpty())
            environment.insert(QStringLiteral("LANGUAGE"), languageVariable);
        environment.insert(QStringLiteral("LANG"), lang);
        const QString out = QDir(QDir::tempPath()).filePath(QStringLiteral("nivora-system-language.txt"));
        QFile::remove(out);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--system-language"), out});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("language=%1").arg(language));
        QCOMPARE(lines.value(1), QStringLiteral("checkbox=%1").arg(checkBox));
    }
#endif
};

// tst_translations --system-language FILE: takes the language as the program does at start
// and writes, one a line, "language=" the language chosen (empty for English) and
// "checkbox=" the settings dialog's check box text, as UTF-8.
int systemLanguageChild(const QString &file)
{
    const QString language = translations::installForSystem();
    QtDialogSetting setting(nullptr);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QStringLiteral("language=%1\ncheckbox=%2\n").arg(language, setting.findChild<QCheckBox *>(QStringLiteral("ManualClose"))->text()).toUtf8());
    return 0;
}

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--system-language") == 0)
        return systemLanguageChild(QString::fromLocal8Bit(argv[2]));
    TestTranslations tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_translations.moc"
