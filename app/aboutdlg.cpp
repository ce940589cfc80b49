/*
 * Builds the about box in the constructor: the program's icon sits at the left of a grid, with the
 * product name, version and two notice lines beside it. Mail and web link labels, made by a local
 * helper, come below, and an OK button accepts the dialog. The grid's fixed size constraint keeps
 * the dialog at the size its contents ask for.
 */
#include "app/aboutdlg.h"

#include "app/product.h"
#include "res/ownicon.h"
#include "res/stringtable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QIcon>

namespace {
QLabel* Link(const QString& url, const QString& text, const QString& toolTip)
{
    // Both url and text are HTML-escaped before they go into the anchor, so an ampersand or angle
    // bracket in an address or host shows as itself and is not read as markup.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
    // The click opens the URL through the desktop, so the dialog needs no handler for
    // linkActivated; the interaction flags below let the keyboard reach the link as well as the
    // mouse.
    link->setOpenExternalLinks(true);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setToolTip(toolTip);
    return link;
}
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("About %1").arg(LoadResourceString(IDS_APP_TITLE)));
    auto* icon = new QLabel;
    icon->setPixmap(OwnIcon(QStringLiteral("vextrane")).pixmap(32));
    auto* name = new QLabel(LoadResourceString(IDS_APP_TITLE));
    name->setObjectName(QStringLiteral("productName"));
    // Plain text keeps a title that holds angle brackets from being taken as rich text by QLabel's
    // format detection.
    name->setTextFormat(Qt::PlainText);
    auto* version = new QLabel(tr("Version %1 (64-bit)").arg(QLatin1String(kProductVersion)));
    version->setObjectName(QStringLiteral("version"));
    const QString mail = QString::fromLatin1(kSupportMail);
    const QString host = QString::fromLatin1(kWebSiteHost);
    auto* mailLink = Link(QStringLiteral("mailto:%1?subject=About Vextrane").arg(mail), mail, tr("Send an email."));
    mailLink->setObjectName(QStringLiteral("mailLink"));
    auto* webLink = Link(QString::fromLatin1(kWebSitePrefix) + host, host, tr("Visit Vextrane website."));
    webLink->setObjectName(QStringLiteral("webLink"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    // The icon spans rows 0 to 3 in column 0. The text spans columns 1 and 2, and the link rows
    // put the caption in column 1 and the link in column 2. The button box in row 6 spans all
    // three columns.
    grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(name, 0, 1, 1, 2);
    grid->addWidget(version, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromLatin1(kNoticeLine1)), 2, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromLatin1(kNoticeLine2)), 3, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Email:")), 4, 1);
    grid->addWidget(mailLink, 4, 2);
    grid->addWidget(new QLabel(tr("Website:")), 5, 1);
    grid->addWidget(webLink, 5, 2);
    grid->addWidget(buttons, 6, 0, 1, 3);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
