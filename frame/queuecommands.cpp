// The queue commands of the main window: Start, Stop, Pause, the scheduler's controls and the
// queue list's own menu.
#include "engine/queuerunner.h"
#include "frame/commandrouter.h"
#include "frame/mainframe.h"
#include "frame/ribbonbar.h"
#include "frame/spinedit.h"
#include "res/commands.h"
#include "scheduler/scheduler.h"
#include "views/listctrlview.h"
#include "views/vextraneview.h"

void CMainFrame::BindQueueCommands()
{
    QueueRunner* runner = m_view->Runner();
    Scheduler* scheduler = m_view->QueueScheduler();
    CMFCListCtrlView* list = m_view->List();
    SpinEdit* hours = m_ribbon->Spin(ID_SPIN_HOURS);
    SpinEdit* minutes = m_ribbon->Spin(ID_SPIN_MINUTES);

    m_router->OnCommand(ID_BUTTON_START, [runner] { runner->OnStart(); });
    m_router->OnUpdate(ID_BUTTON_START, [runner](CommandState& s) { s.enabled = runner->CanStart(); });
    m_router->OnCommand(ID_BUTTON_STOP, [runner] { runner->OnStop(); });
    m_router->OnUpdate(ID_BUTTON_STOP, [runner](CommandState& s) { s.enabled = runner->CanStop(); });
    m_router->OnCommand(ID_BUTTON_PAUSE, [runner] { runner->OnPause(); });
    m_router->OnUpdate(ID_BUTTON_PAUSE, [runner](CommandState& s) { s.checked = runner->IsPauseChecked(); });

    for (SpinEdit* spin : {hours, minutes}) {
        const unsigned id = spin == hours ? ID_SPIN_HOURS : ID_SPIN_MINUTES;
        m_router->OnCommand(id, [spin] { spin->setText(FormatEditValue(spin->text())); });
        m_router->OnUpdate(id, [scheduler](CommandState& s) { s.enabled = scheduler->EditsEnabled(); });
    }
    m_router->OnCommand(ID_BUTTON_SCHEDULE, [scheduler, hours, minutes] { scheduler->OnToggle(hours->text(), minutes->text()); });
    m_router->OnUpdate(ID_BUTTON_SCHEDULE, [scheduler](CommandState& s) {
        s.checked = scheduler->ButtonChecked();
        s.text = scheduler->UpdateButtonCaption();
    });

    m_router->OnCommand(ID_DELETE_ITEMS, [list] { list->DeleteSelectedItems(); });
    m_router->OnCommand(ID_DELETE_ALL_ITEMS, [list] { list->DeleteAllItems(); });
    connect(list, &CMFCListCtrlView::contextMenuRequested, this,
            [this, list](const QPoint& at) { m_router->ExecMenu(QueueListMenu(), list, at); });
}
