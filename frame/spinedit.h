#pragma once

#include <QWidget>

class QLineEdit;

// An edit box with spin buttons: any text may be typed; the buttons and the arrow keys move the
// value within the range and stop at its ends, writing the plain number.
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }
    void stepBy(int steps);

signals:
    // After a spin step, or when the user confirms a typed value.
    void commandRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    int m_minimum;
    int m_maximum;
};
