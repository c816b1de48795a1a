#ifndef NIVORA_APP_TRANSLATIONS_H
#define NIVORA_APP_TRANSLATIONS_H

#include <QString>
#include <QStringList>

// The dialogs in the user's language. Nivora's own texts come from the translations built
// into the program (":/translations/nivora_<language>.qm"), Qt's own (standard buttons, the
// About Qt box) from Qt's qtbase_<language>.qm: built in as well where the program carries
// them (the Windows build), else from Qt's translations folder.
namespace translations {

// The languages there are translations for, as in the files' names: "de", "pt_BR", "zh_CN".
QStringList languages();

// The language of ours that fits one user-interface language as QLocale::uiLanguages()
// gives it ("de-AT", "de_DE.UTF-8", "zh-Hans-CN", "pt-BR"): the same language, with
// Portuguese only for Brazil and Chinese only in the simplified script. Empty when none fits.
QString languageFor(const QString &uiLanguage);

// Takes the first of uiLanguages that one of ours fits: installs that translation and
// Qt's own into the application, and makes that user-interface language the default
// locale, so that dates read as the texts do. When none fits, the texts stay English and
// the default locale is the system's. Translations installed by an earlier call are
// removed first. Returns the language chosen, empty for English.
QString install(const QStringList &uiLanguages);

// install() with the system's user-interface languages.
QString installForSystem();

} // namespace translations

#endif
