#include "options/CGeneralPage.h"

#include "widgets/CNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>

namespace
{

// The first index belongs to the mode list, the other two to the interruption list, so the equal
// values of kCountMode and kMaximum are unrelated.
constexpr int kCountMode = 1;
constexpr int kGivenNumber = 2;
constexpr int kMaximum = 1;

} // namespace

CGeneralPage::CGeneralPage(QWidget* parent) : COptionsPage(90, 155, 75, parent)
{
    // Created in tab order.
    m_pMode = new QComboBox(this);
    m_pMode->addItems({QStringLiteral("Comparison and display of discrepancies"),
                       QStringLiteral("Comparison and count of discrepancies"),
                       QStringLiteral("Comparison and editing (first master file)"),
                       QStringLiteral("Comparison and editing (second master file)")});
    m_pInterruption = new QComboBox(this);
    m_pInterruption->addItems({QStringLiteral("With first discrepancy"),
                               QStringLiteral("With maximum (1 000 000 discrepancies)"),
                               QStringLiteral("With given number (no more than maximum)")});
    m_pCount = new CNumberEdit(this);
    m_pCount->setAlignment(Qt::AlignRight);
    m_pAdditional = new QCheckBox(QStringLiteral("Enable additional options"), this);
    m_pFollow = new QCheckBox(QStringLiteral("&Follow insertions and removals"), this);

    AddRow(0, QStringLiteral("Comparison mode"), m_pMode, nullptr);
    AddRow(1, QStringLiteral("Comparison interruption"), m_pInterruption, m_pCount);
    AddSpanningRow(2, m_pAdditional);
    AddSpanningRow(3, m_pFollow);
    FitToRows();

    m_pMode->setCurrentIndex(0);
    m_pInterruption->setCurrentIndex(kMaximum);
    m_pCount->setEnabled(false);

    connect(m_pMode, &QComboBox::currentIndexChanged, this, &CGeneralPage::OnSelChangeMode);
    connect(m_pInterruption, &QComboBox::currentIndexChanged, this, &CGeneralPage::OnSelChangeInterruption);
    connect(m_pAdditional, &QCheckBox::toggled, this, &CGeneralPage::AdditionalToggled);
}

void CGeneralPage::ReadValues(COptionValues& values) const
{
    values.eMode = FromListIndex<ECompareMode>(m_pMode->currentIndex());
    values.eInterruption = FromListIndex<EInterruption>(m_pInterruption->currentIndex());
    values.strInterruptionCount = m_pCount->text().toStdString();
    values.bAdditional = m_pAdditional->isChecked();
    values.bAlign = m_pFollow->isChecked();
}

void CGeneralPage::OnSelChangeMode(int selection)
{
    if (selection < 0)
        return;
    const bool editing = IsEditing(FromListIndex<ECompareMode>(selection));
    m_pFollow->setEnabled(!editing);
    m_pFollow->setToolTip(editing
                              ? QStringLiteral("An edit writes the master's byte at the same address of the "
                                               "other file: the editing modes compare without alignment.")
                              : QString());
    if (selection == kCountMode)
    {
        m_pInterruption->setEnabled(false);
        m_pCount->setEnabled(false);
        return;
    }
    m_pInterruption->setEnabled(true);
    m_pInterruption->setCurrentIndex(kMaximum);
    m_pCount->setEnabled(false);
}

void CGeneralPage::OnSelChangeInterruption(int selection)
{
    m_pCount->setEnabled(selection == kGivenNumber);
}
