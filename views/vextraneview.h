#pragma once

#include "engine/queuemodel.h"

#include <QWidget>

class CMFCListCtrlView;
class QueueRunner;
class Scheduler;

// The queue view that fills the main window: the queue list, the queue runner and the scheduler.
class CVextraneView : public QWidget {
    Q_OBJECT
public:
    explicit CVextraneView(QWidget* parent = nullptr);
    ~CVextraneView() override;

    QueueModel* Queue() { return &m_queue; }
    CMFCListCtrlView* List() const { return m_list; }
    QueueRunner* Runner() const { return m_runner; }
    Scheduler* QueueScheduler() const { return m_scheduler; }

private:
    QueueModel m_queue;
    CMFCListCtrlView* m_list;
    QueueRunner* m_runner;
    Scheduler* m_scheduler;
};
