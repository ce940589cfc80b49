/*
 * Folds a ribbon panel into a button and back by moving the same body widget between the panel's
 * own layout and the layout of a popup frame. SetCollapsed does the moves and shows the button
 * only while the panel is folded. OpenPopup places the popup under the button. The popup's Hide
 * event, whatever hides it, is turned into popupClosed.
 */
#include "frame/collapsiblepanel.h"

#include <QEvent>
#include <QFrame>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

CollapsiblePanel::CollapsiblePanel(QWidget* body, const QString& caption, const QIcon& icon, QWidget* parent)
    : QWidget(parent)
    , m_body(body)
    , m_button(new QToolButton(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_body);
    m_layout->addWidget(m_button);
    m_button->setText(caption + QStringLiteral(" \u25BE"));
    m_button->setIcon(icon);
    m_button->setIconSize(QSize(28, 28));
    m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_button->setAutoRaise(true);
    m_button->setAccessibleName(caption);
    m_button->setToolTip(caption);
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, &CollapsiblePanel::OpenPopup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(4, 4, 4, 4);
    m_popup->installEventFilter(this);
}

int CollapsiblePanel::ExpandedWidth() const
{
    return m_body->sizeHint().width();
}

int CollapsiblePanel::CollapsedWidth() const
{
    return m_button->sizeHint().width();
}

void CollapsiblePanel::SetCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    if (collapsed) {
        // As tall as the panel it stands for, so that the ribbon keeps its height.
        m_button->setMinimumHeight(m_body->sizeHint().height());
        m_layout->removeWidget(m_body);
        // Adding the body to the popup's layout reparents it, and reparenting hides it; hence the
        // show that follows.
        m_popup->layout()->addWidget(m_body);
        m_body->show();
        m_button->show();
    } else {
        m_popup->hide();
        m_popup->layout()->removeWidget(m_body);
        // Index 0 puts the body back above the button.
        m_layout->insertWidget(0, m_body);
        m_body->show();
        m_button->hide();
    }
    // The size hint switches between body and button, so the parent layout is told to ask again.
    updateGeometry();
}

void CollapsiblePanel::OpenPopup()
{
    if (!m_collapsed)
        return;
    m_popup->adjustSize();
    QPoint at = m_button->mapToGlobal(QPoint(0, m_button->height()));
    // Kept on the screen: a panel folded at the right edge opens leftwards.
    if (const QScreen* screen = m_button->screen()) {
        const QRect area = screen->availableGeometry();
        // Example: with a free area from 0 to 1919, a popup 400 wide and the button at x 1800,
        // min(1800, 1519) gives 1519, so the popup's right edge stays on the screen.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
}

void CollapsiblePanel::ClosePopup()
{
    m_popup->hide();
}

bool CollapsiblePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popup && event->type() == QEvent::Hide)
        emit popupClosed();
    return QWidget::eventFilter(watched, event);
}
