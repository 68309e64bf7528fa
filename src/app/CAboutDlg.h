#pragma once

#include <QDialog>

// The About box: "About Kiv", the logo at 160 by 160 pixels on the left, "Kiv" and the version, and OK.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
