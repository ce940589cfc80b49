/*
 * Builds a fixed-size message dialog from a Config: an optional standard icon beside a column of
 * instruction, content and hidden details, above a footer holding the expander and one OK button.
 * BuildBody creates m_details and BuildFooter creates m_expander, and setExpanded uses both, so it
 * runs only after both builders. The expander's click flips the state through isExpanded and
 * setExpanded, which also swap its arrow and text.
 */
#include "platform/taskdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Error and any other value besides Information and Warning map to the critical pixmap; None never
// gets here because the constructor adds no icon label for it.
QStyle::StandardPixmap PixmapFor(TaskDialog::Icon icon)
{
    switch (icon) {
    case TaskDialog::Icon::Information:
        return QStyle::SP_MessageBoxInformation;
    case TaskDialog::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxCritical;
    }
}
}

TaskDialog::TaskDialog(const Config& config, QWidget* parent)
    : QDialog(parent)
    , m_config(config)
{
    setWindowTitle(config.windowTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* top = new QHBoxLayout;
    if (config.icon != Icon::None) {
        auto* icon = new QLabel;
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(PixmapFor(config.icon), nullptr, this).pixmap(size));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    top->addLayout(BuildBody(), 1);
    QHBoxLayout* footer = BuildFooter();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(footer);
    // SetFixedSize makes the dialog take the layout's size hint, so it grows and shrinks as the
    // details are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(420);
    // Starting collapsed also gives the expander its down arrow and collapsed text.
    setExpanded(false);
}

namespace {
// A wrapping label no narrower than its longest line, up to a width that still fits a small
// screen: a usage line or a path reads whole rather than broken at the dialog's minimum.
void FitLongestLine(QLabel* label)
{
    int longest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        longest = std::max(longest, label->fontMetrics().horizontalAdvance(line));
    // The 2 pixels are slack over the measured advance; a longest line of 300 pixels sets a
    // minimum of 302, one of 900 is held to 760 and wraps.
    constexpr int kWidest = 760;
    label->setMinimumWidth(std::min(longest + 2, kWidest));
}
}

QVBoxLayout* TaskDialog::BuildBody()
{
    auto* body = new QVBoxLayout;
    auto* instruction = new QLabel(m_config.mainInstruction);
    instruction->setObjectName(QStringLiteral("mainInstruction"));
    QFont big = instruction->font();
    // The instruction is scaled by 1.35 from the label's font: a 9-point font becomes 12.15
    // points.
    big.setPointSizeF(big.pointSizeF() * 1.35);
    instruction->setFont(big);
    instruction->setStyleSheet(QStringLiteral("color: palette(link);"));
    body->addWidget(instruction);

    auto* content = new QLabel(m_config.content.trimmed());
    content->setObjectName(QStringLiteral("content"));
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Content that is empty after trimming hides its label, so it takes no room in the column.
    content->setVisible(!content->text().isEmpty());
    FitLongestLine(content);
    body->addWidget(content);

    m_details = new QLabel(m_config.expandedInformation);
    m_details->setObjectName(QStringLiteral("details"));
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FitLongestLine(m_details);
    m_details->hide();
    body->addWidget(m_details);
    body->addStretch();
    return body;
}

QHBoxLayout* TaskDialog::BuildFooter()
{
    auto* footer = new QHBoxLayout;
    m_expander = new QToolButton;
    m_expander->setObjectName(QStringLiteral("expander"));
    m_expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_expander->setAutoRaise(true);
    // With no details the expander stays hidden, though the details label is still built and
    // hidden.
    m_expander->setVisible(!m_config.expandedInformation.isEmpty());
    connect(m_expander, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded()); });
    footer->addWidget(m_expander);
    footer->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    footer->addWidget(buttons);
    return footer;
}

bool TaskDialog::isExpanded() const
{
    // isVisibleTo asks relative to the dialog, so the state is reported correctly even while the
    // dialog itself is not shown.
    return m_details->isVisibleTo(this);
}

void TaskDialog::setExpanded(bool expanded)
{
    m_details->setVisible(expanded);
    m_expander->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
    m_expander->setText(expanded ? m_config.expandedControlText : m_config.collapsedControlText);
    // Fit the new label and the details at once, not at the next layout pass.
    if (layout())
        layout()->activate();
}
