#pragma once

#include <QHash>
#include <QWidget>

class CollapsiblePanel;
class CommandRouter;
struct RibbonPanel;
class SpinEdit;
class QAction;
class QComboBox;
class QHBoxLayout;
struct CommandInfo;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QKeyEvent;

// The command bar at the top of the main window, built from the ribbon definition in res/: the
// application button with its menu, the quick access toolbar, the category tabs with their
// panels, and the help button. Every element runs its command through the router. Pressing and
// releasing Alt shows key tips.
class RibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBar(CommandRouter* router, QWidget* parent = nullptr);

    SpinEdit* Spin(unsigned id) const;
    QComboBox* PrinterCombo() const { return m_printerCombo; }
    QWidget* ElementWidget(unsigned id) const { return m_elements.value(id); }
    // Shows another command's image on a button (the Style button follows the view type); false
    // when the ribbon has no such button.
    bool SetSmallImage(unsigned id, unsigned imageOf);
    // The command whose image the button shows, when it was set; 0 otherwise.
    unsigned SmallImage(unsigned id) const;
    QToolButton* ApplicationButton() const { return m_appButton; }
    int CurrentCategory() const;
    void SetCurrentCategory(int index);

    // Key tips: the ones on show, by their text.
    QStringList VisibleKeyTips() const;
    // Handles a key while the main window has the focus; true when it was a key-tip key.
    bool HandleKeyEvent(QKeyEvent* event);
    // The panel that holds a command's control.
    CollapsiblePanel* PanelOf(unsigned id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Panel: the key tips of a folded panel that is open.
    enum class KeyTipMode { Off, Top, Category, Panel };
    struct PanelEntry {
        int category;
        int panel;
        CollapsiblePanel* widget;
    };
    static const RibbonPanel& PanelDefinition(const PanelEntry& panel);
    // Runs a command's control as its key tip does: focus, open, or execute.
    void RunElement(unsigned id);

    QHBoxLayout* BuildTabRow();
    void BuildApplicationButton();
    void BuildPages();
    QWidget* BuildPanel(int category, int panel);
    // One builder per kind of element; each registers the element under its command's ID.
    QWidget* BuildElement(unsigned id, const std::vector<unsigned>& dropDown);
    QWidget* BuildSpinEdit(const CommandInfo& info, QAction* action);
    QWidget* BuildPrinterCombo(QAction* action);
    QWidget* BuildButton(const CommandInfo& info, QAction* action, const std::vector<unsigned>& dropDown);
    void ShowKeyTips(KeyTipMode mode);
    void AddKeyTip(const QString& text, QWidget* anchor);
    bool RunKeyTip(const QString& key);

    CommandRouter* m_router;
    QToolButton* m_appButton = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QComboBox* m_printerCombo = nullptr;
    QHash<unsigned, QWidget*> m_elements;
    QHash<unsigned, int> m_elementCategory;
    KeyTipMode m_keyTipMode = KeyTipMode::Off;
    QList<QLabel*> m_keyTips;
    bool m_altAlone = false;
    QList<PanelEntry> m_panels;
    QHash<unsigned, CollapsiblePanel*> m_elementPanel;
    CollapsiblePanel* m_openPanel = nullptr;
    QString m_keyPrefix;
};
