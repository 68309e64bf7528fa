#include "options/COptionsSheet.h"

#include "options/CAdditionalPage.h"
#include "options/CGeneralPage.h"
#include "options/COptionsTabCtrl.h"
#include "widgets/DialogUnits.h"

namespace
{

// Where a page sits in the tab control, in pixels.
const QPoint kPageOrigin(1, 5);

} // namespace

COptionsSheet::COptionsSheet(QWidget* parent) : QWidget(parent)
{
    m_pTabCtrl = new COptionsTabCtrl(this);
    m_pGeneralPage = new CGeneralPage(m_pTabCtrl);
    m_pAdditionalPage = new CAdditionalPage(m_pTabCtrl);
    m_pTabCtrl->AddTab(QStringLiteral("General"), m_pGeneralPage);
    m_pTabCtrl->AddTab(QStringLiteral("Additional"), m_pAdditionalPage);
    m_pGeneralPage->move(kPageOrigin);
    m_pAdditionalPage->move(kPageOrigin);
    m_pAdditionalPage->hide();

    // 342 by 72 dialog units at (5, 2), or more where the pages need it above the tab row.
    const QSize pages = m_pGeneralPage->size().expandedTo(m_pAdditionalPage->size());
    const QSize needed(kPageOrigin.x() + pages.width() + 2,
                       kPageOrigin.y() + pages.height() + 5 + m_pTabCtrl->TabHeight());
    const QSize tabs = DialogSize(*this, 342, 72).expandedTo(needed);
    const QSize origin = DialogSize(*this, 5, 2);
    m_pTabCtrl->setGeometry(origin.width(), origin.height(), tabs.width(), tabs.height());
    resize(DialogSize(*this, 352, 74).expandedTo(tabs + QSize(2 * origin.width(), origin.height())));

    connect(m_pTabCtrl, &COptionsTabCtrl::CurrentChanged, this, &COptionsSheet::OnSelChange);
    connect(m_pGeneralPage, &CGeneralPage::AdditionalToggled, m_pAdditionalPage,
            &CAdditionalPage::SetAdditionalEnabled);
}

void COptionsSheet::OnSelChange(int previous, int current)
{
    // The previous index is valid here, because AddTab has already made the first tab current and
    // SetCurrentIndex rejects indexes out of range.
    m_pTabCtrl->Page(previous)->hide();
    m_pTabCtrl->Page(current)->show();
}
