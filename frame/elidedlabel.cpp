/*
 * Shows its text shortened in the middle to the label's current width, redone on every text change
 * and resize. The whole text goes into the tool tip only when it had to be shortened.
 */
#include "frame/elidedlabel.h"

#include <QResizeEvent>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    SetFullText(text);
}

void ElidedLabel::SetFullText(const QString& text)
{
    m_full = text;
    Elide();
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 20, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A zero width lets layouts shrink the label all the way.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide()
{
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(contentsRect().width(), 0));
    setText(shown);
    setToolTip(shown == m_full ? QString() : m_full);
}
