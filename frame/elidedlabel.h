#pragma once

#include <QLabel>

// A label that never asks for the width of its text: a long text is shortened in the middle to
// the width it is given, and shown whole in its tool tip. The window's width stays the user's.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    QString FullText() const { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString m_full;
};
