/*
 * Lays out one category's panels in a row, with a sunken vertical line between neighbours and a
 * stretch at the end, and folds panels from the right so the row fits the page. The ideal width
 * counts every panel expanded and the minimum counts every panel collapsed, each plus the fixed
 * cost of margins, spacing and lines. Fit runs on every resize and layout request. It chooses the
 * folded set starting from the all-expanded width, then applies it.
 */
#include "frame/ribbonpage.h"

#include "frame/collapsiblepanel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>

RibbonPage::RibbonPage(QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(4);
    m_row->addStretch();
}

void RibbonPage::AddPanel(CollapsiblePanel* panel)
{
    if (!m_panels.isEmpty()) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        // Inserting at count() - 1 keeps the stretch as the last item, so panels stay packed to
        // the left.
        m_row->insertWidget(m_row->count() - 1, line);
        m_lines.append(line);
    }
    m_row->insertWidget(m_row->count() - 1, panel);
    m_panels.append(panel);
}

int RibbonPage::FixedWidth() const
{
    const QMargins margins = m_row->contentsMargins();
    // There is one spacing gap per panel and per line, counting the gap before the stretch. For
    // example, margins 4 + 4 with 3 panels and 2 lines give 8 + 4 × 5 = 28, plus the line widths.
    int width = margins.left() + margins.right() + m_row->spacing() * int(m_panels.size() + m_lines.size());
    for (const QWidget* line : m_lines)
        width += line->sizeHint().width();
    return width;
}

QSize RibbonPage::sizeHint() const
{
    int width = FixedWidth();
    for (const CollapsiblePanel* panel : m_panels)
        width += panel->ExpandedWidth();
    return {width, QWidget::sizeHint().height()};
}

QSize RibbonPage::minimumSizeHint() const
{
    int width = FixedWidth();
    for (const CollapsiblePanel* panel : m_panels)
        width += panel->CollapsedWidth();
    return {width, QWidget::minimumSizeHint().height()};
}

void RibbonPage::Fit(int width)
{
    // Folding changes the layout, which asks for another fit: that one finds nothing to change.
    if (m_fitting)
        return;
    m_fitting = true;
    int need = sizeHint().width();
    QList<bool> folded(m_panels.size(), false);
    // Folds from the last panel leftwards until the total fits. For example, a need of 500 at
    // width 420, where the last panel saves 100, folds only that panel. When even all-folded is
    // too wide, the loop ends at i < 0.
    for (qsizetype i = m_panels.size() - 1; i >= 0 && need > width; --i) {
        need -= m_panels[i]->ExpandedWidth() - m_panels[i]->CollapsedWidth();
        folded[i] = true;
    }
    for (qsizetype i = 0; i < m_panels.size(); ++i)
        m_panels[i]->SetCollapsed(folded[i]);
    m_fitting = false;
}

bool RibbonPage::event(QEvent* event)
{
    // A caption that changes (Start/Stop Scheduler) changes the width the panels need.
    if (event->type() == QEvent::LayoutRequest)
        Fit(width());
    return QWidget::event(event);
}

void RibbonPage::resizeEvent(QResizeEvent* event)
{
    Fit(width());
    QWidget::resizeEvent(event);
}
