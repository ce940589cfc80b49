#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QPoint;
class QWidget;

// What an update handler sets for its command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    QString text; // empty: the declared label
};

// Runs every command by its ID and keeps the commands' states: the update handlers run whenever
// the event loop goes idle, and each command's QAction (which the ribbon, the menus and the
// accelerators show) follows them.
class CommandRouter : public QObject {
    Q_OBJECT
public:
    explicit CommandRouter(QObject* parent = nullptr);

    // The command's action, made from its declaration on first use.
    QAction* Action(unsigned id);
    void OnCommand(unsigned id, std::function<void()> handler);
    void OnUpdate(unsigned id, std::function<void(CommandState&)> handler);

    // Runs the command if its update handler leaves it enabled; false otherwise.
    bool Execute(unsigned id);
    // The command's state now (its update handler runs first).
    CommandState State(unsigned id);
    // Runs every update handler and applies the states to the actions.
    void UpdateAll();
    // Shows a context menu of commands at a screen point, owned by a widget, until it closes.
    void ExecMenu(const std::vector<unsigned>& ids, QWidget* owner, const QPoint& at);

private:
    void Apply(unsigned id, const CommandState& state);

    QHash<unsigned, QAction*> m_actions;
    QHash<unsigned, std::function<void()>> m_handlers;
    QHash<unsigned, std::function<void(CommandState&)>> m_updates;
    bool m_updating = false;
};

// The tool tip of a command: its title in bold with the description under it.
QString CommandToolTip(unsigned id);
// A label without its shortcut text ("Delete &Item(s)\tCtrl+I" -> "Delete &Item(s)").
QString CommandLabel(unsigned id);
