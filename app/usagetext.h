#ifndef NIVORA_APP_USAGETEXT_H
#define NIVORA_APP_USAGETEXT_H

#include <QString>

// What `nivora --help` and `nivora --version` print on standard output.
QString usageText();
QString versionText();

#endif
