#pragma once

#include "app/commandline.h"
#include "engine/queuemodel.h"

#include <QWidget>

class CMFCListCtrlView;
class QueueRunner;
class Scheduler;
class QueueRunnerHost;

// The queue view that fills the main window: the queue list, the queue runner and the scheduler.
class CVextraneView : public QWidget {
    Q_OBJECT
public:
    CVextraneView(QueueRunnerHost* host, QWidget* parent = nullptr);
    ~CVextraneView() override;

    // Queues the job of a command line and asks the runner to start.
    void QueueCommandLine(const SwitchTable& switches);

    QueueModel* Queue() { return &m_queue; }
    // The frame's current printer, which new rows name.
    QString SelectedPrinter() const;
    CMFCListCtrlView* List() const { return m_list; }
    QueueRunner* Runner() const { return m_runner; }
    Scheduler* QueueScheduler() const { return m_scheduler; }

private:
    QueueModel m_queue;
    QueueRunnerHost* m_host;
    CMFCListCtrlView* m_list;
    QueueRunner* m_runner;
    Scheduler* m_scheduler;
};
