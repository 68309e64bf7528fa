#pragma once

#include <QWidget>

class CAdditionalPage;
class CGeneralPage;
class COptionsTabCtrl;

// The options sheet, 352 by 74 dialog units: the tab control with the tabs "General" and "Additional",
// each showing its page; exactly one page is visible, the one of the selected tab (General at first).
// It also carries "Enable additional options" from the General page to the Additional page.
class COptionsSheet : public QWidget
{
    Q_OBJECT

public:
    explicit COptionsSheet(QWidget* parent = nullptr);

    CGeneralPage& GeneralPage() { return *m_pGeneralPage; }
    CAdditionalPage& AdditionalPage() { return *m_pAdditionalPage; }
    COptionsTabCtrl& TabCtrl() { return *m_pTabCtrl; }

private:
    void OnSelChange(int previous, int current);

    COptionsTabCtrl* m_pTabCtrl;
    CGeneralPage* m_pGeneralPage;
    CAdditionalPage* m_pAdditionalPage;
};
