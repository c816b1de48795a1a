#include "dialogs/qtlabelhttp.h"

#include "platform/urlopener.h"

#include <QUrl>

QtLabelHttp::QtLabelHttp(const QString &url, const QString &text, QWidget *parent)
    : QLabel(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("QtLabelHttp"));
    setCursor(Qt::PointingHandCursor);
    // The label only reports the link; the platform layer opens it, web addresses alone.
    setOpenExternalLinks(false);
    setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text));
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(this, &QLabel::linkActivated, this, &QtLabelHttp::openLink);
}

QtLabelHttp::~QtLabelHttp() = default;

void QtLabelHttp::openLink(const QString &link)
{
    platform::openWebAddress(QUrl(link, QUrl::StrictMode));
}
