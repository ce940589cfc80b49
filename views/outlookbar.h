#pragma once

#include <QDockWidget>

class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;

// The navigation pane: an outlook-style bar whose pages are chosen with the buttons along its
// bottom edge, as such bars have them.
class COutlookBar : public QDockWidget {
    Q_OBJECT
public:
    explicit COutlookBar(QWidget* parent = nullptr);

    // The name the window's lists of panes show for the bar.
    QString PaneName() const;
    void AddPage(QWidget* page, const QString& name, const QIcon& icon);
    // Page changes slide when on.
    void SetAnimation(bool on) { m_animation = on; }
    bool Animation() const { return m_animation; }

private:
    void ShowPage(int index);

    QStackedWidget* m_pages;
    QVBoxLayout* m_buttons;
    QButtonGroup* m_buttonGroup;
    bool m_animation = true;
};
