#pragma once

#include <QList>
#include <QWidget>

class CollapsiblePanel;
class QHBoxLayout;

// One category's panels side by side. When the page is narrower than they are, panels fold
// from the right into drop-down buttons, one by one, until the rest fit.
class RibbonPage : public QWidget {
    Q_OBJECT
public:
    explicit RibbonPage(QWidget* parent = nullptr);

    void AddPanel(CollapsiblePanel* panel);
    const QList<CollapsiblePanel*>& Panels() const { return m_panels; }
    QSize sizeHint() const override;
    // Every panel folded.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int FixedWidth() const;
    void Fit(int width);

    QHBoxLayout* m_row;
    QList<CollapsiblePanel*> m_panels;
    QList<QWidget*> m_lines;
    bool m_fitting = false;
};
