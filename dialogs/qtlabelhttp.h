#ifndef NIVORA_DIALOGS_QTLABELHTTP_H
#define NIVORA_DIALOGS_QTLABELHTTP_H

#include <QLabel>

// A label showing one hyperlink that opens in the desktop's web browser, by mouse or
// by keyboard (Tab to it, Enter). url and text go into the markup as they are; only an
// http or https url is opened.
class QtLabelHttp : public QLabel
{
    Q_OBJECT

public:
    QtLabelHttp(const QString &url, const QString &text, QWidget *parent);
    ~QtLabelHttp() override;

private:
    void openLink(const QString &link);
};

#endif
