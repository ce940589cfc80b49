#pragma once

#include <QWidget>

class QFrame;
class QToolButton;
class QVBoxLayout;

// A ribbon panel that can fold into a single button: when its page runs short of width the
// panel shows as its caption with a drop-down mark, and the button opens the whole panel below
// it. The panel's controls are the same widgets either way, so their actions, names and state
// stay as they are.
class CollapsiblePanel : public QWidget {
    Q_OBJECT
public:
    CollapsiblePanel(QWidget* body, const QString& caption, const QIcon& icon, QWidget* parent = nullptr);

    void SetCollapsed(bool collapsed);
    bool Collapsed() const { return m_collapsed; }
    int ExpandedWidth() const;
    int CollapsedWidth() const;
    QToolButton* Button() const { return m_button; }
    // The window the folded panel opens in; null while the panel is open in the ribbon.
    QFrame* Popup() const { return m_collapsed ? m_popup : nullptr; }
    // Opens a folded panel below its button.
    void OpenPopup();
    void ClosePopup();

signals:
    void popupClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_body;
    QToolButton* m_button;
    QFrame* m_popup;
    QVBoxLayout* m_layout;
    bool m_collapsed = false;
};
