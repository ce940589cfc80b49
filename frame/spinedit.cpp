/*
 * Holds an integer between a minimum and a maximum in a line edit with up and down arrow buttons.
 * Every step and every committed edit emits commandRequested. Steps come from the auto-repeating
 * arrows or from the Up and Down keys caught by the event filter. stepBy reads the current text,
 * clamps the stepped value and writes it back. Typed text is reported as it stands, without
 * clamping.
 */
#include "frame/spinedit.h"

#include "scheduler/scheduler.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

SpinEdit::SpinEdit(int minimum, int maximum, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(text))
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    m_edit->setFixedWidth(35);
    m_edit->installEventFilter(this);
    auto* up = new QToolButton;
    auto* down = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        // Keeps the keyboard focus where it is when an arrow is clicked.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    // Typed text is reported both on Return and when editing finishes.
    connect(m_edit, &QLineEdit::returnPressed, this, &SpinEdit::commandRequested);
    connect(m_edit, &QLineEdit::editingFinished, this, &SpinEdit::commandRequested);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(up);
    buttons->addWidget(down);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

QString SpinEdit::text() const
{
    return m_edit->text();
}

void SpinEdit::setText(const QString& text)
{
    // Only changed text is written, since setText on the edit also resets its cursor and undo
    // history.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void SpinEdit::stepBy(int steps)
{
    // For example, text "98" with a maximum of 99 gives 99 on the first up step and stays 99 on
    // the next, which still emits commandRequested.
    const int value = std::clamp(ReadEditInt(m_edit->text()) + steps, m_minimum, m_maximum);
    m_edit->setText(QString::number(value));
    emit commandRequested();
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            // Returning true consumes the key so the line edit does not handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
