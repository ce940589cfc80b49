#pragma once

#include "frame/elidedlabel.h"

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QTimer;

// The status bar: the information pane ("Ready", or the text of the job that prints), the
// completion pane, the progress bar and the one-second clock, which rests while hidden. Its
// context menu shows and hides each element by its label.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    void SetInformationText(const QString& text);
    void SetCompletionText(const QString& text);
    // How many sent jobs still wait at the spooler; nothing shows while none does.
    void SetWaitingJobs(int count);
    QLabel* WaitingPane() const { return m_waiting; }
    QProgressBar* ProgressBar() const { return m_progress; }
    ElidedLabel* InformationPane() const { return m_information; }
    QLabel* CompletionPane() const { return m_completion; }
    QLabel* DateTimePane() const { return m_dateTime; }
    // The clock's text for a moment: the locale's short date, a space, the long time; the date
    // alone at exactly midnight.
    static QString ClockText(const QDateTime& when);
    // The labels and elements of the context menu, in order.
    QList<QPair<QString, QWidget*>> Elements() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowTime();

    ElidedLabel* m_information;
    QLabel* m_completion;
    QProgressBar* m_progress;
    QLabel* m_dateTime;
    QLabel* m_waiting;
    QTimer* m_clock;
};
