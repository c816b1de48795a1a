#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// The translators this file installs are children of the application object under this
// name, so that a later call finds and replaces them.
const char translatorName[] = "NivoraTranslator";

// Loads one translation, from the program's resources first and then from folder (may be
// empty), and installs it. Nothing happens when neither has the file.
bool installTranslator(const QString &file, const QString &folder)
{
    QCoreApplication *application = QCoreApplication::instance();
    auto *translator = new QTranslator(application);
    translator->setObjectName(QLatin1String(translatorName));
    const bool loaded = translator->load(file, QStringLiteral(":/translations"))
        || (!folder.isEmpty() && translator->load(file, folder));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

// "de_DE.UTF-8@euro" without its encoding and modifier: "de_DE".
QString withoutEncoding(const QString &name)
{
    return name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
}

void removeTranslators()
{
    const auto installed = QCoreApplication::instance()->findChildren<QTranslator *>(
        QLatin1String(translatorName), Qt::FindDirectChildrenOnly);
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

namespace translations {

QStringList languages()
{
    // The list the build makes the .qm files of (cmake/translations.cmake).
    return QString::fromLatin1(NIVORA_LANGUAGES).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString languageFor(const QString &uiLanguage)
{
    // "de_DE.UTF-8@euro" and "zh-Hans-CN" alike: the language, then script and country.
    const QStringList parts =
        withoutEncoding(uiLanguage).split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    const QString language = parts.first().toLower();
    const QStringList rest = parts.mid(1);
    auto has = [&rest](const char *part) { return rest.contains(QLatin1String(part), Qt::CaseInsensitive); };
    if (language == QLatin1String("pt"))
        return has("BR") ? QStringLiteral("pt_BR") : QString();
    if (language == QLatin1String("zh")) {
        if (has("Hant") || has("TW") || has("HK") || has("MO"))
            return QString();
        return QStringLiteral("zh_CN");
    }
    return languages().contains(language) ? language : QString();
}

QString install(const QStringList &uiLanguages)
{
    removeTranslators();
    for (const QString &uiLanguage : uiLanguages) {
        const QString language = languageFor(uiLanguage);
        if (language.isEmpty())
            continue;
        if (!installTranslator(QStringLiteral("nivora_%1").arg(language), QString()))
            continue;
        installTranslator(QStringLiteral("qtbase_%1").arg(language),
                          QLibraryInfo::location(QLibraryInfo::TranslationsPath));
        // "de-AT": Austrian dates with the German texts. A bare "zh" or "de" means the
        // language's main country, as QLocale reads it.
        QLocale::setDefault(QLocale(withoutEncoding(uiLanguage)));
        return language;
    }
    QLocale::setDefault(QLocale::system());
    return QString();
}

QString installForSystem()
{
    return install(QLocale::system().uiLanguages());
}

} // namespace translations
