/*
 * Builds the status bar's panes and keeps its clock running: the constructor creates and adds the
 * panes and starts a one-second timer whose ticks call ShowTime. The show and hide events start
 * and stop that timer. The setters change the information, completion and waiting panes. The
 * context menu builds one checkable action per entry of Elements() and ties it to that pane's
 * visibility.
 */
#include "frame/statusbar.h"

#include "engine/queuerunner.h"
#include "res/stringtable.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

// The panes have no parent here; addWidget and addPermanentWidget reparent them to the bar, which
// then owns them.
StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_information(new ElidedLabel(LoadResourceString(IDS_READY)))
    , m_completion(new QLabel(QueueRunner::CompletionText(0)))
    , m_progress(new QProgressBar)
    , m_dateTime(new QLabel(ClockText(QDateTime::currentDateTime())))
    , m_waiting(new QLabel)
    , m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(true);
    m_information->setObjectName(QStringLiteral("informationPane"));
    m_completion->setObjectName(QStringLiteral("completionPane"));
    m_dateTime->setObjectName(QStringLiteral("dateTimePane"));
    m_progress->setObjectName(QStringLiteral("progressPane"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(90, 22);
    // Panes keep the width of their first text, as the clock's later texts may differ.
    m_completion->setMinimumWidth(m_completion->sizeHint().width());
    m_dateTime->setMinimumWidth(m_dateTime->sizeHint().width() + 8);
    for (QLabel* pane : {m_completion, m_dateTime})
        pane->setToolTip(QString());
    addWidget(m_information, 1);
    m_waiting->setObjectName(QStringLiteral("waitingPane"));
    m_waiting->hide();
    // Permanent widgets line up at the right in the order added, so the waiting pane sits left of
    // the completion pane; it stays hidden until SetWaitingJobs gets a positive count.
    addPermanentWidget(m_waiting);
    addPermanentWidget(m_completion);
    addPermanentWidget(m_progress);
    addPermanentWidget(m_dateTime);
    m_clock->setObjectName(QStringLiteral("clock"));
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::ShowTime);
    m_clock->start();
}

void StatusBar::SetWaitingJobs(int count)
{
    // The %n form lets a translation pick the plural by count; with a count of 0 the text is still
    // set, but the pane is hidden.
    m_waiting->setText(tr("%n job(s) waiting at the spooler", nullptr, count));
    m_waiting->setVisible(count > 0);
}

void StatusBar::ShowTime()
{
    m_dateTime->setText(ClockText(QDateTime::currentDateTime()));
}

// While nobody can see it (the window in the notification area or minimised, or the status bar
// switched off) the clock rests, so that it does not wake the program every second; shown again,
// it is right at once.
void StatusBar::showEvent(QShowEvent* event)
{
    QStatusBar::showEvent(event);
    // The check keeps a show that follows no hide from restarting the running timer's interval.
    if (!m_clock->isActive()) {
        ShowTime();
        m_clock->start();
    }
}

void StatusBar::hideEvent(QHideEvent* event)
{
    QStatusBar::hideEvent(event);
    m_clock->stop();
}

QString StatusBar::ClockText(const QDateTime& when)
{
    if (!when.isValid())
        return tr("Invalid DateTime");
    const QLocale locale;
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    // QTime equality includes milliseconds, so only 00:00:00.000 gives the date alone;
    // 00:00:00.500 still shows the time.
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

void StatusBar::SetInformationText(const QString& text)
{
    // An empty text falls back to the ready string rather than leaving the pane blank.
    m_information->SetFullText(text.isEmpty() ? LoadResourceString(IDS_READY) : text);
}

void StatusBar::SetCompletionText(const QString& text)
{
    m_completion->setText(text);
}

QList<QPair<QString, QWidget*>> StatusBar::Elements() const
{
    // The waiting pane is left out, so the menu cannot show it; only SetWaitingJobs does.
    return {{LoadResourceString(IDS_INFORMATION_PANE), m_information},
            {LoadResourceString(IDS_COMPLETION_PANE), m_completion},
            {LoadResourceString(IDS_PROGRESS_PANE), m_progress},
            {LoadResourceString(IDS_DATETIME_PANE), m_dateTime}};
}

void StatusBar::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    for (const auto& [label, element] : Elements()) {
        QAction* action = menu.addAction(label);
        action->setCheckable(true);
        // isVisibleTo(this) gives the pane's own state even while the whole bar is hidden.
        action->setChecked(element->isVisibleTo(this));
        QWidget* target = element;
        // The actions belong to the menu, so these connections end when the menu is destroyed
        // after exec returns.
        connect(action, &QAction::toggled, target, &QWidget::setVisible);
    }
    menu.exec(event->globalPos());
}
