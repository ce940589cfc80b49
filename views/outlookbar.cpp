/*
 * Builds a dock pane with a stack of pages above a column of buttons, one button per page. Each
 * button's id in the group is its page's stack index, so a click reaches ShowPage with the page to
 * show. ShowPage also moves the dock's focus proxy to that page and, while animation is on, slides
 * it in.
 */
#include "views/outlookbar.h"

#include "res/stringtable.h"

#include <QAction>
#include <QButtonGroup>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

COutlookBar::COutlookBar(QWidget* parent)
    : QDockWidget(LoadResourceString(IDS_SHORTCUTS), parent)
    , m_pages(new QStackedWidget)
    , m_buttons(new QVBoxLayout)
    , m_buttonGroup(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("navigationPane"));
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // With stretch factor 1 the pages take all spare height, and the fixed-height buttons stay
    // packed at the bottom.
    layout->addWidget(m_pages, 1);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(1);
    layout->addLayout(m_buttons);
    setWidget(client);
    // The action that shows or hides the pane is named with the bar's own name, not the dock's
    // title.
    toggleViewAction()->setText(PaneName());
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &COutlookBar::ShowPage);
}

QString COutlookBar::PaneName() const
{
    return LoadResourceString(IDS_OUTLOOK_BAR);
}

void COutlookBar::AddPage(QWidget* page, const QString& name, const QIcon& icon)
{
    const int index = m_pages->addWidget(page);
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("outlookPageButton%1").arg(index));
    button->setText(name);
    button->setToolTip(name);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCheckable(true);
    button->setAutoRaise(true);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    m_buttonGroup->addButton(button, index);
    m_buttons->addWidget(button);
    // The first page added is the one the stack shows, so its button starts checked and the dock's
    // focus goes to that page.
    if (index == 0) {
        button->setChecked(true);
        setFocusProxy(page);
    }
}

void COutlookBar::ShowPage(int index)
{
    if (index == m_pages->currentIndex())
        return;
    QWidget* page = m_pages->widget(index);
    m_pages->setCurrentIndex(index);
    setFocusProxy(page);
    if (!m_animation)
        return;
    // The new page slides in from the bottom, where its button is.
    auto* slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(150);
    // The page starts one stack-height below its place, e.g. 300 px down in a 300 px stack, and
    // ends at the top. The animation is a child of the page and deletes itself when it stops.
    slide->setStartValue(QPoint(0, m_pages->height()));
    slide->setEndValue(QPoint(0, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
