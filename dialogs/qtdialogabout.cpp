#include "dialogs/qtdialogabout.h"

#include "dialogs/qtframeseparator.h"
#include "dialogs/qtlabelhttp.h"
#include "platform/sysinfo.h"
#include "platform/sysinfotext.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QThread>

namespace {

// MSVC keeps __cplusplus at 199711 unless asked otherwise; _MSVC_LANG always tells.
#if defined(_MSVC_LANG)
const long languageStandard = _MSVC_LANG;
#else
const long languageStandard = __cplusplus;
#endif

// The credit names this project's own authors; the link shows the licence they release it under.
const char authorUrl[] = "https://opensource.org/license/mit";
// The product's name is put in as it is, in every language.
const char productName[] = "Nivora";
const char authorText[] = QT_TRANSLATE_NOOP("QtDialogAbout", "Written by the %1 developers (MIT License)");
// A university lecture on procedural textures: hashed value noise, its sum over octaves, and
// the distance functions of simple shapes that the bolt's segments are drawn with.
const char shaderUrl[] = "https://www.mathematik.uni-marburg.de/~thormae/lectures/graphics1/graphics_11_2_eng_web.html";
const char shaderName[] = "nivora";
const char shaderText[] = QT_TRANSLATE_NOOP("QtDialogAbout", "Based on %1 shader");
// The Penguin Classics selection of the letters.
const char quotationUrl[] = "https://openlibrary.org/isbn/9780140446746";
// From a letter to Theo, October 1882, in the Van Gogh Museum's translation.
const char quotationText[] = QT_TRANSLATE_NOOP("QtDialogAbout",
                                               "\xe2\x80\x9cThe great doesn\xe2\x80\x99t happen through impulse alone, "
                                               "and is a succession of little things that are brought "
                                               "together.\xe2\x80\x9d (Vincent van Gogh)");

} // namespace

QtDialogAbout::QtDialogAbout(QWidget *parent)
    : QtDialog(parent)
    , locale()
{
    setObjectName(QStringLiteral("QtDialogAbout"));

    auto *author = new QtLabelHttp(QString::fromLatin1(authorUrl),
                                   tr(authorText).arg(QLatin1String(productName)), this);
    author->setAlignment(Qt::AlignCenter);
    auto *build = new QLabel(tr("Build on %1").arg(buildDate(), 0, QLatin1Char(' ')), this);
    build->setAlignment(Qt::AlignCenter);
    auto *shader = new QtLabelHttp(QString::fromLatin1(shaderUrl),
                                   tr(shaderText).arg(QLatin1String(shaderName)), this);
    shader->setAlignment(Qt::AlignCenter);
    auto *firstSeparator = new QtFrameSeparator(this);

    auto *hostName = new QLabel(QSysInfo::machineHostName(), this);
    auto *machineId = new QLabel(platform::machineIdText(QSysInfo::machineUniqueId()), this);
    auto *processor = new QLabel(QStringLiteral("%1 %2").arg(processorName(), processorSpeed()), this);
    auto *processors = new QLabel(locale.toString(QThread::idealThreadCount()), this);
    auto *ram = new QLabel(memory(), this);
    auto *system = new QLabel(QSysInfo::prettyProductName(), this);
    auto *compiledWith = new QLabel(compiler(), this);
    auto *secondSeparator = new QtFrameSeparator(this);

    auto *quotation = new QtLabelHttp(QString::fromLatin1(quotationUrl), tr(quotationText), this);
    quotation->setAlignment(Qt::AlignCenter);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    auto *aboutQt = new QPushButton(buttons);
    aboutQt->setIcon(QIcon(QStringLiteral(":/icon/qt.png")));
    buttons->addButton(aboutQt, QDialogButtonBox::ActionRole);
    connect(aboutQt, &QAbstractButton::clicked, this, [] { QApplication::aboutQt(); });

    auto *layout = new QFormLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addRow(author);
    layout->addRow(build);
    layout->addRow(shader);
    layout->addRow(firstSeparator);
    layout->addRow(tr("Host name:"), hostName);
    layout->addRow(tr("Machine ID:"), machineId);
    layout->addRow(tr("CPU:"), processor);
    layout->addRow(tr("Logical processors:"), processors);
    layout->addRow(tr("RAM:"), ram);
    layout->addRow(tr("System:"), system);
    layout->addRow(tr("Compiled with "), compiledWith);
    layout->addRow(secondSeparator);
    layout->addRow(quotation);
    layout->addRow(buttons);
}

QtDialogAbout::~QtDialogAbout() = default;

QString QtDialogAbout::memory() const
{
    return platform::memoryText(tr("%1 GB (Usable %2 GB)"), platform::installedMemoryKilobytes(),
                                platform::usableMemoryBytes());
}

QString QtDialogAbout::processorName() const
{
    return platform::brandString(platform::cpuidBrandLeaves());
}

QString QtDialogAbout::processorSpeed() const
{
    return platform::clockText(platform::nominalClockMegahertz());
}

QString QtDialogAbout::compiler() const
{
    return platform::languageStandardText(languageStandard);
}

QString QtDialogAbout::buildDate() const
{
    return platform::buildDateText(QString::fromLatin1(__DATE__), locale);
}
