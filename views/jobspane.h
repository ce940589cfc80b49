#pragma once

#include <QDockWidget>

class SentJobs;
class QTreeView;
struct SentJob;

// The jobs pane: the jobs sent to the spooler, newest first, with their state there and the
// spooler's reason while one does not move. Its context menu cancels a job at the spooler,
// queues its file again, or opens the file's folder.
class CJobsPane : public QDockWidget {
    Q_OBJECT
public:
    CJobsPane(SentJobs* jobs, QWidget* parent = nullptr);

    QTreeView* View() const { return m_view; }
    // The menu for a row, as a right-click on it shows it.
    void ShowMenu(int row, const QPoint& globalPos);

signals:
    void cancelRequested(int spoolerJobId);
    void printAgainRequested(const SentJob& job);

private:
    SentJobs* m_jobs;
    QTreeView* m_view;
};
