/*
 * Builds the dock pane that shows the sent-jobs model in a read-only tree view and opens a menu
 * for the row under a right-click. The menu's actions work on a copy of that row's job. Cancelling
 * and printing again are passed on as signals, and opening the folder is done here.
 */
#include "views/jobspane.h"

#include "engine/sentjobs.h"
#include "platform/filename.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>
#include <QUrl>

CJobsPane::CJobsPane(SentJobs* jobs, QWidget* parent)
    : QDockWidget(tr("Jobs"), parent)
    , m_jobs(jobs)
    , m_view(new QTreeView)
{
    setObjectName(QStringLiteral("jobsPane"));
    m_view->setObjectName(QStringLiteral("jobsList"));
    m_view->setModel(jobs);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_view->header();
    header->setStretchLastSection(true);
    // At most 1,000 rows: measuring them costs little, and a date is never cut.
    for (int column : {SentJobs::Sent, SentJobs::Bytes, SentJobs::State})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->resizeSection(SentJobs::File, 200);
    m_view->setAccessibleName(tr("Jobs sent to the spooler"));
    // Only a right-click on a row opens the menu; empty space below the rows shows nothing.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_view->indexAt(at);
        if (index.isValid())
            ShowMenu(index.row(), m_view->viewport()->mapToGlobal(at));
    });
    setWidget(m_view);
}

void CJobsPane::ShowMenu(int row, const QPoint& globalPos)
{
    if (row < 0 || row >= m_jobs->rowCount())
        return;
    // The job is captured by value, so the actions still act on it if the model's rows change
    // while the menu is open.
    const SentJob job = m_jobs->Job(row);
    QMenu menu(this);
    QAction* cancel = menu.addAction(tr("Cancel at Printer"), this, [this, job] { emit cancelRequested(job.spoolerJobId); });
    cancel->setEnabled(!job.Final() && job.spoolerJobId != 0);
    menu.addAction(tr("Print Again"), this, [this, job] { emit printAgainRequested(job); });
    menu.addAction(tr("Open Folder"), this, [job] {
        const QString folder = QFileInfo(job.file).path();
        // From the name's bytes: a folder name that is not UTF-8 keeps them.
        QDesktopServices::openUrl(QUrl::fromEncoded("file://" + EncodeFileName(folder).toPercentEncoding("/")));
    });
    menu.exec(globalPos);
}
