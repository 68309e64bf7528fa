/*
 * Wraps the sheet for its parent window: it merges both pages' choices into one COptionValues,
 * passes new values down to the page that owns the control, and forwards index changes of the mode
 * list as its own signal. No choice is copied here, so each read goes to the widgets.
 */
#include "options/COptionsBar.h"

#include "options/CAdditionalPage.h"
#include "options/CGeneralPage.h"
#include "options/COptionsSheet.h"
#include "widgets/CNumberEdit.h"
#include "widgets/DialogUnits.h"

#include <QCheckBox>
#include <QComboBox>

COptionsBar::COptionsBar(QWidget* parent) : QWidget(parent)
{
    m_pSheet = new COptionsSheet(this);
    m_pSheet->move(0, 0);
    setFixedHeight(sizeHint().height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&GeneralPage().ModeList(), &QComboBox::currentIndexChanged, this,
            &COptionsBar::ModeSelectionChanged);
}

QSize COptionsBar::sizeHint() const
{
    // The larger of the two wins separately in width and height; the sheet's size gets 2 dialog
    // units added below it.
    return DialogSize(*this, 397, 76).expandedTo(m_pSheet->size() + DialogSize(*this, 0, 2));
}

COptionValues COptionsBar::Values() const
{
    COptionValues values;
    m_pSheet->GeneralPage().ReadValues(values);
    m_pSheet->AdditionalPage().ReadValues(values);
    return values;
}

void COptionsBar::SetInterruptionCountText(const QString& text)
{
    GeneralPage().CountField().setText(text);
}

void COptionsBar::SetStartAddresses(std::uint64_t first, std::uint64_t second)
{
    // Checking the box enables the other page's lists through the sheet's connection; if it is
    // already checked, nothing is emitted and they are enabled already.
    GeneralPage().AdditionalCheck().setChecked(true);
    AdditionalPage().SetStartAddresses(first, second);
}

ECompareMode COptionsBar::ModeSelection() const
{
    return FromListIndex<ECompareMode>(m_pSheet->GeneralPage().ModeList().currentIndex());
}

CGeneralPage& COptionsBar::GeneralPage()
{
    return m_pSheet->GeneralPage();
}

CAdditionalPage& COptionsBar::AdditionalPage()
{
    return m_pSheet->AdditionalPage();
}
