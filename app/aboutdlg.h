#pragma once

#include <QDialog>

// The about box: product name, version, the maker's notice, a mail link and a web link.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
