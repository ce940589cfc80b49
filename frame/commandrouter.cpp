#include "frame/commandrouter.h"

#include "res/commands.h"
#include "res/stringtable.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMenu>
#include <QThread>
#include <QTimer>

CommandRouter::CommandRouter(QObject* parent)
    : QObject(parent)
{
    // A long job can keep the event loop busy without blocking; the states must follow anyway, so
    // a timer refreshes them while the loop is awake. It rests while the loop sleeps, so that a
    // program idling in the notification area is not woken five times a second for nothing.
    auto* refresh = new QTimer(this);
    refresh->setInterval(200);
    connect(refresh, &QTimer::timeout, this, &CommandRouter::UpdateAll);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, refresh] {
            refresh->stop();
            UpdateAll();
        });
        connect(dispatcher, &QAbstractEventDispatcher::awake, refresh, [refresh] {
            if (!refresh->isActive())
                refresh->start();
        });
    }
}

QString CommandLabel(unsigned id)
{
    const CommandInfo* info = FindCommand(id);
    if (!info)
        return {};
    // The shortcut after the tab is part of the label, shown at the right edge of menus.
    return CommandText(*info);
}

QString CommandToolTip(unsigned id)
{
    const QString entry = LoadResourceString(id);
    if (entry.isEmpty())
        return {};
    const qsizetype newline = entry.indexOf(QLatin1Char('\n'));
    const QString description = newline < 0 ? entry : entry.left(newline);
    const QString title = newline < 0 ? QString() : entry.mid(newline + 1);
    if (title.isEmpty())
        return description.toHtmlEscaped();
    return QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), description.toHtmlEscaped());
}

QAction* CommandRouter::Action(unsigned id)
{
    if (QAction* action = m_actions.value(id))
        return action;
    auto* action = new QAction(this);
    const CommandInfo* info = FindCommand(id);
    action->setText(CommandLabel(id));
    action->setToolTip(CommandToolTip(id));
    action->setCheckable(info && (info->kind == CommandKind::CheckBox || info->kind == CommandKind::Toggle || info->kind == CommandKind::Radio));
    action->setProperty("commandId", id);
    connect(action, &QAction::triggered, this, [this, id, action] {
        // A check box toggles itself before the handler runs; the handler's flag decides.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        Execute(id);
    });
    m_actions.insert(id, action);
    return action;
}

void CommandRouter::OnCommand(unsigned id, std::function<void()> handler)
{
    Action(id);
    m_handlers.insert(id, std::move(handler));
}

void CommandRouter::OnUpdate(unsigned id, std::function<void(CommandState&)> handler)
{
    Action(id);
    m_updates.insert(id, std::move(handler));
}

CommandState CommandRouter::State(unsigned id)
{
    CommandState state;
    if (const auto update = m_updates.constFind(id); update != m_updates.constEnd())
        (*update)(state);
    if (!m_handlers.contains(id))
        state.enabled = false; // a command nobody handles is disabled, as the framework does
    Apply(id, state);
    return state;
}

bool CommandRouter::Execute(unsigned id)
{
    if (!State(id).enabled)
        return false;
    m_handlers.value(id)();
    UpdateAll();
    return true;
}

void CommandRouter::UpdateAll()
{
    if (m_updating)
        return;
    m_updating = true;
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        State(it.key());
    m_updating = false;
}

void CommandRouter::Apply(unsigned id, const CommandState& state)
{
    QAction* action = m_actions.value(id);
    if (!action)
        return;
    action->setEnabled(state.enabled);
    if (action->isCheckable())
        action->setChecked(state.checked);
    const QString text = state.text.isEmpty() ? CommandLabel(id) : state.text;
    if (action->text() != text)
        action->setText(text);
}

void CommandRouter::ExecMenu(const std::vector<unsigned>& ids, QWidget* owner, const QPoint& at)
{
    QMenu menu(owner);
    for (unsigned id : ids)
        menu.addAction(Action(id));
    menu.exec(at);
}
