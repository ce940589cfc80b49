#include "views/fileview.h"

#include "platform/settingsstore.h"
#include "res/stringtable.h"
#include "views/columnwidths.h"
#include "views/idlist.h"
#include "views/shellfoldermodel.h"
#include "views/shelllistctrlview.h"
#include "views/shelltreectrl.h"

#include <QDir>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cerrno>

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
    const QString start = StartFolder();
    m_list->DisplayFolder(start);
    // A stored folder that is gone counts as none, once its first read says so.
    connect(m_list->Model(), &ShellFolderModel::loaded, this, [this, start] {
        const int error = m_list->Model()->ReadError();
        if (m_list->CurrentFolder() == start && (error == ENOENT || error == ENOTDIR))
            QMetaObject::invokeMethod(this, [this] { m_list->DisplayFolder(QDir::homePath()); }, Qt::QueuedConnection);
    }, Qt::SingleShotConnection);
}

QString CFileView::StartFolder()
{
    // A value that is not a well-formed identity counts as none.
    if (const auto stored = Settings::Read(Settings::kInitialFolder)) {
        if (const auto path = PathFromIdList(*stored))
            return *path;
    }
    return QDir::homePath();
}

void CFileView::UpdateColumnWidths(int clientWidth)
{
    ApplyColumnWidths(m_list->Header(), clientWidth, m_scrollBarWidth);
}
