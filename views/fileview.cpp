#include "views/fileview.h"

#include "platform/filename.h"
#include "platform/settingsstore.h"
#include "res/stringtable.h"
#include "views/columnwidths.h"
#include "views/idlist.h"
#include "views/shelllistctrlview.h"
#include "views/shelltreectrl.h"

#include <QDir>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <sys/stat.h>

// The pane's client area: lays the list out inside a one-pixel frame and tells the pane its width.
class CFileView::Client : public QWidget {
public:
    Client(CFileView* pane, QWidget* list)
        : m_pane(pane)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(list);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Inside the frame the list is laid out in.
        const QMargins frame = layout()->contentsMargins();
        m_pane->UpdateColumnWidths(event->size().width() - frame.left() - frame.right());
    }

private:
    CFileView* m_pane;
};

CFileView::CFileView(CMFCShellTreeCtrl* tree, QWidget* parent)
    : QDockWidget(LoadResourceString(IDS_CONTENTS_PANE), parent)
    , m_list(new CMFCShellListCtrlView)
{
    setObjectName(QStringLiteral("contentsPane"));
    setWidget(new Client(this, m_list));
    setFocusProxy(m_list);
    tree->SetRelatedList(m_list);
    m_list->SetRelatedTree(tree);
    m_list->DisplayFolder(StartFolder());
}

QString CFileView::StartFolder()
{
    if (const auto stored = Settings::Read(Settings::kInitialFolder)) {
        // A value that is not a well-formed identity, or a folder that is gone, counts as none.
        struct stat st{};
        if (const auto path = PathFromIdList(*stored);
            path && ::stat(EncodeFileName(*path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return *path;
    }
    return QDir::homePath();
}

void CFileView::UpdateColumnWidths(int clientWidth)
{
    ApplyColumnWidths(m_list->Header(), clientWidth, m_scrollBarWidth);
}
