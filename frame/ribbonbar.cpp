#include "frame/ribbonbar.h"

#include "frame/collapsiblepanel.h"
#include "frame/commandrouter.h"
#include "frame/ribbonpage.h"
#include "frame/spinedit.h"
#include "res/commands.h"
#include "res/ownicon.h"
#include "res/stringtable.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon CommandIcon(const CommandInfo& info)
{
    // Every command with an image has one of our own; the theme's is preferred where it has one.
    if (!info.ownIcon)
        return {};
    const QString own = QLatin1String(info.ownIcon);
    return info.themeIcon ? ThemedIcon(QString::fromLatin1(info.themeIcon), own) : OwnIcon(own);
}

// A category's panels, scrolled sideways when the window is narrower than they are, rather than
// squeezed over one another; the scroll bar then adds its height below them.
class PageScroller : public QScrollArea {
public:
    explicit PageScroller(QWidget* page)
    {
        setWidget(page);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
        KeepPageWhole();
    }

    QSize sizeHint() const override
    {
        QSize size = widget()->sizeHint();
        if (m_scrolled)
            size.rheight() += horizontalScrollBar()->sizeHint().height();
        return size;
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A caption that changes (Start/Stop Scheduler) changes the width the panels need.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            KeepPageWhole();
        return QScrollArea::eventFilter(watched, event);
    }

    void showEvent(QShowEvent* event) override
    {
        // Measured again once shown and polished; a category first shown now may need the bar.
        KeepPageWhole();
        QScrollArea::showEvent(event);
        QResizeEvent resize(size(), size());
        resizeEvent(&resize);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        KeepPageWhole();
        QScrollArea::resizeEvent(event);
        // Only the category on show is resized; the others are measured by the same width, so
        // that the ribbon's height follows the one on show.
        for (QObject* sibling : parent()->children()) {
            auto* page = dynamic_cast<PageScroller*>(sibling);
            if (!page)
                continue;
            page->KeepPageWhole();
            if (page->Scrolled(width()) != page->m_scrolled) {
                page->m_scrolled = !page->m_scrolled;
                page->updateGeometry();
            }
        }
    }

private:
    // Scrolled, not squeezed, once every panel is folded: the buttons would shorten their
    // captions first.
    void KeepPageWhole() { widget()->setMinimumWidth(widget()->minimumSizeHint().width()); }
    bool Scrolled(int width) const { return widget()->minimumWidth() > width; }

    bool m_scrolled = false;
};

// The printer list opens as wide as its longest name: the box is 150 pixels, and names that
// differ only in their middle must not look alike. Measured when it opens, not at the start.
class WideListCombo : public QComboBox {
public:
    void showPopup() override
    {
        int width = view()->sizeHintForColumn(0) + 2 * view()->frameWidth();
        if (count() > maxVisibleItems())
            width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
        view()->setMinimumWidth(width);
        QComboBox::showPopup();
    }
};

QFrame* VerticalLine()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// What a screen reader says of a command's control: its label in plain words (no mnemonic, no
// shortcut, no markup), or `name` where the label is not one, and the command's description.
void NameForAccess(QWidget* widget, unsigned id, const QString& name = {})
{
    QString label = name.isEmpty() ? CommandLabel(id) : name;
    label = label.section(QLatin1Char('\t'), 0, 0);
    label.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    label.remove(QStringLiteral("..."));
    label.remove(QLatin1Char(':'));
    widget->setAccessibleName(label.trimmed());
    const QString entry = LoadResourceString(id);
    widget->setAccessibleDescription(entry.section(QLatin1Char('\n'), 0, 0).trimmed());
}

// Keeps a check box in step with its command's action, and runs the command when clicked.
QCheckBox* BoundCheckBox(QAction* action)
{
    auto* box = new QCheckBox(action->text());
    box->setToolTip(action->toolTip());
    NameForAccess(box, action->property("commandId").toUInt());
    box->setChecked(action->isChecked());
    box->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::changed, box, [box, action] {
        box->setChecked(action->isChecked());
        box->setEnabled(action->isEnabled());
        box->setText(action->text());
    });
    QObject::connect(box, &QCheckBox::clicked, action, [box, action] {
        box->setChecked(action->isChecked()); // the command decides
        action->trigger();
    });
    return box;
}

}

RibbonBar::RibbonBar(CommandRouter* router, QWidget* parent)
    : QWidget(parent)
    , m_router(router)
{
    setObjectName(QStringLiteral("ribbon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(BuildTabRow());
    BuildPages();
    auto* body = new QFrame;
    body->setFrameShape(QFrame::StyledPanel);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_pages);
    layout->addWidget(body);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void RibbonBar::BuildApplicationButton()
{
    const RibbonDefinition& ribbon = Ribbon();
    m_appButton = new QToolButton;
    m_appButton->setObjectName(QStringLiteral("applicationButton"));
    m_appButton->setText(QStringLiteral("Vextrane"));
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Coloured through its palette: a style sheet would cost the start-up a style of its own.
    QPalette appPalette = m_appButton->palette();
    appPalette.setColor(QPalette::Button, appPalette.color(QPalette::Highlight));
    appPalette.setColor(QPalette::ButtonText, appPalette.color(QPalette::HighlightedText));
    m_appButton->setPalette(appPalette);
    m_appButton->setAutoFillBackground(true);
    auto* appMenu = new QMenu(m_appButton);
    for (unsigned id : ribbon.appMenu) {
        if (id == 0)
            appMenu->addSeparator();
        else
            appMenu->addAction(m_router->Action(id));
    }
    appMenu->addSeparator();
    appMenu->addAction(m_router->Action(ribbon.appMenuBottomButton));
    m_appButton->setMenu(appMenu);
}

QHBoxLayout* RibbonBar::BuildTabRow()
{
    const RibbonDefinition& ribbon = Ribbon();
    // The application button, the quick access toolbar, the categories, help at the right.
    BuildApplicationButton();
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 0);
    top->addWidget(m_appButton);
    for (unsigned id : ribbon.quickAccess) {
        auto* button = new QToolButton;
        QAction* action = m_router->Action(id);
        action->setIcon(CommandIcon(*FindCommand(id)));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        NameForAccess(button, id);
        top->addWidget(button);
    }
    m_tabs = new QTabBar;
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    for (const RibbonCategory& category : ribbon.categories)
        m_tabs->addTab(RibbonCaption(category.caption));
    top->addWidget(m_tabs);
    top->addStretch();
    auto* help = new QToolButton;
    QAction* helpAction = m_router->Action(ribbon.helpButton);
    helpAction->setIcon(CommandIcon(*FindCommand(ribbon.helpButton)));
    help->setDefaultAction(helpAction);
    help->setAutoRaise(true);
    help->setObjectName(QStringLiteral("helpButton"));
    NameForAccess(help, ribbon.helpButton);
    m_elements.insert(ribbon.helpButton, help);
    top->addWidget(help);
    return top;
}

void RibbonBar::BuildPages()
{
    const RibbonDefinition& ribbon = Ribbon();
    m_pages = new QStackedWidget;
    for (int c = 0; c < int(ribbon.categories.size()); ++c) {
        auto* page = new RibbonPage;
        for (int p = 0; p < int(ribbon.categories[size_t(c)].panels.size()); ++p) {
            const RibbonPanel& def = ribbon.categories[size_t(c)].panels[size_t(p)];
            // A folded panel shows the image of its first command that has one.
            QIcon icon;
            for (const RibbonElement& element : def.elements) {
                if (icon.isNull())
                    icon = CommandIcon(*FindCommand(element.id));
            }
            auto* panel = new CollapsiblePanel(BuildPanel(c, p), RibbonCaption(def.caption), icon);
            panel->setObjectName(QStringLiteral("panel-%1").arg(QLatin1String(def.caption)));
            panel->Button()->setObjectName(QStringLiteral("folded-%1").arg(QLatin1String(def.caption)));
            for (const RibbonElement& element : def.elements)
                m_elementPanel.insert(element.id, panel);
            connect(panel, &CollapsiblePanel::popupClosed, this, [this, panel] {
                if (m_openPanel == panel) {
                    m_openPanel = nullptr;
                    if (m_keyTipMode == KeyTipMode::Panel)
                        ShowKeyTips(KeyTipMode::Off);
                }
            });
            m_panels.append({c, p, panel});
            page->AddPanel(panel);
        }
        m_pages->addWidget(new PageScroller(page));
    }
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    m_pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QWidget* RibbonBar::BuildPanel(int category, int panel)
{
    const RibbonPanel& def = Ribbon().categories[size_t(category)].panels[size_t(panel)];
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    QVBoxLayout* stack = nullptr; // consecutive small elements share a column of up to three
    int inStack = 0;
    for (const RibbonElement& element : def.elements) {
        if (element.separatorBefore) {
            row->addWidget(VerticalLine());
            stack = nullptr;
        }
        QWidget* widget = BuildElement(element.id, element.dropDown);
        m_elementCategory.insert(element.id, category);
        const CommandKind kind = FindCommand(element.id)->kind;
        const bool small = kind == CommandKind::CheckBox || kind == CommandKind::SpinEdit;
        if (small) {
            if (!stack || inStack == 3) {
                stack = new QVBoxLayout;
                stack->setSpacing(2);
                stack->addStretch();
                row->addLayout(stack);
                inStack = 0;
            }
            stack->insertWidget(stack->count() - 1, widget);
            ++inStack;
        } else {
            stack = nullptr;
            row->addWidget(widget, 0, kind == CommandKind::Combo ? Qt::AlignVCenter : Qt::Alignment());
        }
    }
    column->addLayout(row, 1);
    auto* caption = new QLabel(RibbonCaption(def.caption));
    caption->setAlignment(Qt::AlignCenter);
    caption->setForegroundRole(QPalette::PlaceholderText);
    // A panel of one box is that box's label ("Printer"): screen readers name a combo box by
    // its label, its own name being its value.
    if (def.elements.size() == 1 && FindCommand(def.elements.front().id)->kind == CommandKind::Combo)
        caption->setBuddy(m_elements.value(def.elements.front().id));
    column->addWidget(caption);
    return box;
}

QWidget* RibbonBar::BuildElement(unsigned id, const std::vector<unsigned>& dropDown)
{
    const CommandInfo& info = *FindCommand(id);
    QAction* action = m_router->Action(id);
    QWidget* widget = nullptr;
    switch (info.kind) {
    case CommandKind::CheckBox:
        widget = BoundCheckBox(action);
        break;
    case CommandKind::SpinEdit:
        // The element is the edit box; the label beside it is laid out with it.
        return BuildSpinEdit(info, action);
    case CommandKind::Combo:
        widget = BuildPrinterCombo(action);
        break;
    default:
        widget = BuildButton(info, action, dropDown);
        break;
    }
    widget->setObjectName(QString::fromLatin1(info.symbol));
    m_elements.insert(id, widget);
    return widget;
}

QWidget* RibbonBar::BuildSpinEdit(const CommandInfo& info, QAction* action)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(CommandText(info));
    auto* spin = new SpinEdit(0, info.id == ID_SPIN_HOURS ? 23 : 59, QStringLiteral("00"));
    spin->setObjectName(QString::fromLatin1(info.symbol));
    spin->setToolTip(action->toolTip());
    NameForAccess(spin, info.id, CommandText(info));
    NameForAccess(spin->lineEdit(), info.id, CommandText(info));
    label->setBuddy(spin->lineEdit());
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(spin);
    connect(spin, &SpinEdit::commandRequested, action, &QAction::trigger);
    connect(action, &QAction::changed, spin, [spin, action] { spin->setEnabled(action->isEnabled()); });
    m_elements.insert(info.id, spin);
    return holder;
}

QWidget* RibbonBar::BuildPrinterCombo(QAction* action)
{
    m_printerCombo = new WideListCombo;
    m_printerCombo->setObjectName(QStringLiteral("printerCombo"));
    m_printerCombo->setEditable(true);
    m_printerCombo->setInsertPolicy(QComboBox::NoInsert);
    m_printerCombo->setFixedWidth(150);
    // Its width is fixed: measuring every printer's name for a size hint nobody uses would
    // load the fonts of every script the names are written in.
    m_printerCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const QString selectPrinter = tr("Select Printer");
    m_printerCombo->setEditText(selectPrinter);
    // With a placeholder the list filled later does not show its first printer meanwhile; the
    // stored one is shown next, and a name in another script would load its fonts for nothing.
    m_printerCombo->setPlaceholderText(selectPrinter);
    m_printerCombo->setToolTip(action->toolTip());
    // Named for what it chooses, not after the printer it shows.
    NameForAccess(m_printerCombo, ID_COMBO_PRINTERS, tr("Printer"));
    connect(m_printerCombo, &QComboBox::activated, action, [action] { action->trigger(); });
    return m_printerCombo;
}

QWidget* RibbonBar::BuildButton(const CommandInfo& info, QAction* action, const std::vector<unsigned>& dropDown)
{
    auto* button = new QToolButton;
    action->setIcon(CommandIcon(info));
    button->setDefaultAction(action);
    NameForAccess(button, info.id);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    button->setMinimumWidth(52);
    if (dropDown.empty())
        return button;
    auto* menu = new QMenu(button);
    // The menu draws radio marks for a group; which one is on stays the command's business.
    auto* radios = new QActionGroup(menu);
    radios->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (unsigned item : dropDown) {
        QAction* itemAction = m_router->Action(item);
        itemAction->setIcon(CommandIcon(*FindCommand(item)));
        if (FindCommand(item)->kind == CommandKind::Radio)
            radios->addAction(itemAction);
        menu->addAction(itemAction);
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

bool RibbonBar::SetSmallImage(unsigned id, unsigned imageOf)
{
    auto* button = qobject_cast<QToolButton*>(m_elements.value(id));
    const CommandInfo* image = FindCommand(imageOf);
    if (!button || !button->defaultAction() || !image)
        return false;
    button->defaultAction()->setIcon(CommandIcon(*image));
    button->setProperty("imageOf", imageOf);
    return true;
}

unsigned RibbonBar::SmallImage(unsigned id) const
{
    const QWidget* element = m_elements.value(id);
    return element ? element->property("imageOf").toUInt() : 0;
}

SpinEdit* RibbonBar::Spin(unsigned id) const
{
    return qobject_cast<SpinEdit*>(m_elements.value(id));
}

int RibbonBar::CurrentCategory() const
{
    return m_tabs->currentIndex();
}

void RibbonBar::SetCurrentCategory(int index)
{
    m_tabs->setCurrentIndex(index);
}

QStringList RibbonBar::VisibleKeyTips() const
{
    QStringList tips;
    for (const QLabel* tip : m_keyTips)
        tips << tip->text();
    return tips;
}

void RibbonBar::AddKeyTip(const QString& text, QWidget* anchor)
{
    // On the anchor's own window: a folded panel's controls are in a window of their own.
    QWidget* on = anchor->window();
    auto* tip = new QLabel(text, on);
    tip->setStyleSheet(QStringLiteral("background: #fdfbd2; color: black; border: 1px solid #777;"
                                      " padding: 0 3px; font-size: 8pt;"));
    tip->adjustSize();
    const QPoint at = anchor->mapTo(on, QPoint(anchor->width() / 2 - tip->width() / 2, anchor->height() - tip->height() / 2));
    tip->move(at);
    tip->show();
    tip->raise();
    m_keyTips.append(tip);
}

void RibbonBar::ShowKeyTips(KeyTipMode mode)
{
    qDeleteAll(m_keyTips);
    m_keyTips.clear();
    m_keyPrefix.clear();
    if (m_keyTipMode == KeyTipMode::Panel && mode != KeyTipMode::Panel)
        qApp->removeEventFilter(this);
    else if (mode == KeyTipMode::Panel && m_keyTipMode != KeyTipMode::Panel)
        qApp->installEventFilter(this);
    m_keyTipMode = mode;
    const RibbonDefinition& ribbon = Ribbon();
    if (mode == KeyTipMode::Top) {
        AddKeyTip(QString::fromLatin1(ribbon.appButtonKeyTip), m_appButton);
        for (int c = 0; c < m_tabs->count(); ++c) {
            auto* anchor = new QWidget(m_tabs);
            anchor->setGeometry(m_tabs->tabRect(c));
            AddKeyTip(QString::fromLatin1(ribbon.categories[size_t(c)].keyTip), anchor);
            anchor->deleteLater();
        }
        if (QWidget* help = m_elements.value(ribbon.helpButton))
            AddKeyTip(QString::fromLatin1(FindCommand(ribbon.helpButton)->keyTip), help);
    } else if (mode == KeyTipMode::Category) {
        // A folded panel is reached by its own key tip, which opens it.
        for (const PanelEntry& panel : m_panels) {
            if (panel.category != CurrentCategory())
                continue;
            if (panel.widget->Collapsed()) {
                AddKeyTip(QString::fromLatin1(PanelDefinition(panel).keyTip), panel.widget->Button());
                continue;
            }
            for (const RibbonElement& element : PanelDefinition(panel).elements)
                AddKeyTip(QString::fromLatin1(FindCommand(element.id)->keyTip), m_elements.value(element.id));
        }
    } else if (mode == KeyTipMode::Panel && m_openPanel) {
        for (auto it = m_elementPanel.constBegin(); it != m_elementPanel.constEnd(); ++it) {
            if (it.value() == m_openPanel)
                AddKeyTip(QString::fromLatin1(FindCommand(it.key())->keyTip), m_elements.value(it.key()));
        }
    }
}

const RibbonPanel& RibbonBar::PanelDefinition(const PanelEntry& panel)
{
    return Ribbon().categories[size_t(panel.category)].panels[size_t(panel.panel)];
}

CollapsiblePanel* RibbonBar::PanelOf(unsigned id) const
{
    return m_elementPanel.value(id);
}

bool RibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed while a folded panel is open go to its window, not the main one.
    if (m_keyTipMode == KeyTipMode::Panel && m_openPanel && m_openPanel->Popup()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_openPanel->Popup()) {
        if (HandleKeyEvent(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RibbonBar::RunElement(unsigned id)
{
    const CommandKind kind = FindCommand(id)->kind;
    CollapsiblePanel* panel = m_elementPanel.value(id);
    // A folded panel opens first: its control must be on show to take the focus or open.
    if (panel && panel->Collapsed() && (kind == CommandKind::SpinEdit || kind == CommandKind::Combo) && !panel->Popup()->isVisible())
        panel->OpenPopup();
    if (kind == CommandKind::SpinEdit) {
        Spin(id)->lineEdit()->setFocus();
    } else if (kind == CommandKind::Combo) {
        m_printerCombo->showPopup();
    } else {
        if (panel && panel->Collapsed())
            panel->ClosePopup();
        m_router->Execute(id); // the router checks the state now, not at the last idle
    }
}

bool RibbonBar::RunKeyTip(const QString& key)
{
    const RibbonDefinition& ribbon = Ribbon();
    if (m_keyTipMode == KeyTipMode::Top) {
        for (int c = 0; c < int(ribbon.categories.size()); ++c) {
            if (key == QLatin1String(ribbon.categories[size_t(c)].keyTip)) {
                SetCurrentCategory(c);
                ShowKeyTips(KeyTipMode::Category);
                return true;
            }
        }
        if (key == QLatin1String(ribbon.appButtonKeyTip)) {
            ShowKeyTips(KeyTipMode::Off);
            m_appButton->showMenu();
            return true;
        }
        if (key == QLatin1String(FindCommand(ribbon.helpButton)->keyTip)) {
            ShowKeyTips(KeyTipMode::Off);
            m_router->Execute(ribbon.helpButton);
            return true;
        }
        return false;
    }
    if (m_keyTipMode == KeyTipMode::Panel) {
        for (auto it = m_elementPanel.constBegin(); it != m_elementPanel.constEnd(); ++it) {
            if (it.value() != m_openPanel || key != QLatin1String(FindCommand(it.key())->keyTip))
                continue;
            ShowKeyTips(KeyTipMode::Off);
            RunElement(it.key());
            return true;
        }
        return false;
    }
    // Panel key tips take two keys ("ZP"): the first one is kept until the second comes.
    const QString typed = m_keyPrefix + key;
    bool longer = false;
    for (const PanelEntry& panel : m_panels) {
        if (panel.category != CurrentCategory() || !panel.widget->Collapsed())
            continue;
        const QString tip = QString::fromLatin1(PanelDefinition(panel).keyTip);
        if (tip == typed) {
            ShowKeyTips(KeyTipMode::Off);
            m_openPanel = panel.widget;
            panel.widget->OpenPopup();
            ShowKeyTips(KeyTipMode::Panel);
            return true;
        }
        longer = longer || tip.startsWith(typed);
    }
    if (longer) {
        m_keyPrefix = typed;
        return true;
    }
    for (auto it = m_elementCategory.constBegin(); it != m_elementCategory.constEnd(); ++it) {
        if (it.value() != CurrentCategory() || key != QLatin1String(FindCommand(it.key())->keyTip))
            continue;
        if (CollapsiblePanel* panel = m_elementPanel.value(it.key()); panel && panel->Collapsed())
            continue;
        ShowKeyTips(KeyTipMode::Off);
        RunElement(it.key());
        return true;
    }
    return false;
}

bool RibbonBar::HandleKeyEvent(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (event->key() == Qt::Key_Alt) {
            m_altAlone = !event->isAutoRepeat();
            return false;
        }
        m_altAlone = false;
        if (m_keyTipMode == KeyTipMode::Off)
            return false;
        if (event->key() == Qt::Key_Escape) {
            if (m_keyTipMode == KeyTipMode::Panel) {
                // Back to the category's key tips, the panel closed.
                CollapsiblePanel* open = std::exchange(m_openPanel, nullptr);
                ShowKeyTips(KeyTipMode::Category);
                if (open)
                    open->ClosePopup();
                return true;
            }
            ShowKeyTips(m_keyTipMode == KeyTipMode::Category ? KeyTipMode::Top : KeyTipMode::Off);
            return true;
        }
        const QString key = event->text().toUpper();
        if (!key.isEmpty() && key[0].isLetterOrNumber()) {
            RunKeyTip(key);
            return true;
        }
        ShowKeyTips(KeyTipMode::Off);
        return false;
    }
    if (event->type() == QEvent::KeyRelease && event->key() == Qt::Key_Alt && m_altAlone) {
        m_altAlone = false;
        ShowKeyTips(m_keyTipMode == KeyTipMode::Off ? KeyTipMode::Top : KeyTipMode::Off);
        return true;
    }
    return false;
}
