#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// A small task dialog: title, main instruction, content, icon, expandable details with its two
// expander labels, one OK button. Esc and the close box close it like OK.
class TaskDialog : public QDialog {
    Q_OBJECT
public:
    enum class Icon { None, Information, Warning, Error };

    struct Config {
        QString windowTitle;
        QString mainInstruction;
        QString content;
        QString expandedInformation;
        QString collapsedControlText;
        QString expandedControlText;
        Icon icon = Icon::None;
    };

    explicit TaskDialog(const Config& config, QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton* expanderButton() const { return m_expander; }
    QLabel* detailsLabel() const { return m_details; }

private:
    // The main instruction, the content and the folded details; the expander and OK below.
    QVBoxLayout* BuildBody();
    QHBoxLayout* BuildFooter();

    Config m_config;
    QToolButton* m_expander = nullptr;
    QLabel* m_details = nullptr;
};
