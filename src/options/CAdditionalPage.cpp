#include "options/CAdditionalPage.h"

#include "widgets/CNumberEdit.h"

#include <QComboBox>
#include <cstdio>
#include <initializer_list>
#include <tuple>

namespace
{

constexpr int kDecimalLength = 25;     // 19 digits in groups of three
constexpr int kHexadecimalLength = 19; // 16 digits in groups of four
constexpr int kGivenAddress = 2;
constexpr int kGivenNumber = 0;
constexpr int kTillFileEnd = 1;

} // namespace

CAdditionalPage::CAdditionalPage(QWidget* parent) : COptionsPage(80, 160, 80, parent)
{
    // Created in tab order.
    m_pFirstStartList = NewStartList();
    m_pFirstStart = NewField();
    m_pSecondStartList = NewStartList();
    m_pSecondStart = NewField();
    m_pByteCountList = new QComboBox(this);
    m_pByteCountList->addItems(
        {QStringLiteral("Given number"), QStringLiteral("Till file end (which is reached first)")});
    m_pByteCount = NewField();

    AddRow(0, QStringLiteral("Compare first file"), m_pFirstStartList, m_pFirstStart);
    AddRow(1, QStringLiteral("Compare second file"), m_pSecondStartList, m_pSecondStart);
    AddRow(2, QStringLiteral("Compare bytes"), m_pByteCountList, m_pByteCount);
    FitToRows();
    SetAdditionalEnabled(false);

    connect(m_pFirstStartList, &QComboBox::currentIndexChanged, this,
            [this](int selection) { OnSelChangeStart(*m_pFirstStart, selection); });
    connect(m_pSecondStartList, &QComboBox::currentIndexChanged, this,
            [this](int selection) { OnSelChangeStart(*m_pSecondStart, selection); });
    connect(m_pByteCountList, &QComboBox::currentIndexChanged, this, &CAdditionalPage::OnSelChangeByteCount);
}

QComboBox* CAdditionalPage::NewStartList()
{
    auto* list = new QComboBox(this);
    list->addItems({QStringLiteral("Shift forward from file start (positive decimal)"),
                    QStringLiteral("Shift backward from file end (positive decimal)"),
                    QStringLiteral("Start from given address (hexadecimal)")});
    return list;
}

CNumberEdit* CAdditionalPage::NewField()
{
    auto* field = new CNumberEdit(this);
    field->setAlignment(Qt::AlignRight);
    // Decimal matches entry 0 of the start lists. The byte-count field keeps this radix, since its
    // handler changes only the enabling.
    field->SetRadix(10);
    field->SetMaxLength(kDecimalLength);
    return field;
}

void CAdditionalPage::ReadValues(COptionValues& values) const
{
    values.eFirstStart = FromListIndex<EStart>(m_pFirstStartList->currentIndex());
    values.strFirstStart = m_pFirstStart->text().toStdString();
    values.eSecondStart = FromListIndex<EStart>(m_pSecondStartList->currentIndex());
    values.strSecondStart = m_pSecondStart->text().toStdString();
    values.eByteCount = FromListIndex<EByteCount>(m_pByteCountList->currentIndex());
    values.strByteCount = m_pByteCount->text().toStdString();
}

void CAdditionalPage::SetAdditionalEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pFirstStartList, m_pFirstStart, m_pSecondStartList, m_pSecondStart, m_pByteCountList})
        control->setEnabled(enabled);
    // The field needs both conditions: turning the options on must not open it while the list
    // stands at the file end.
    m_pByteCount->setEnabled(enabled && m_pByteCountList->currentIndex() != kTillFileEnd);
}

void CAdditionalPage::SetStartAddresses(std::uint64_t first, std::uint64_t second)
{
    for (const auto& [list, field, address] : {std::tuple{m_pFirstStartList, m_pFirstStart, first},
                                               std::tuple{m_pSecondStartList, m_pSecondStart, second}})
    {
        // The list goes first, because its handler switches the field to hexadecimal and a mode
        // change empties it; text set earlier would be lost.
        list->setCurrentIndex(kGivenAddress);
        // A 64-bit address has at most 16 hexadecimal digits, plus the terminating null. For
        // example, 74565 is printed as 12345 and then grouped.
        char digits[17];
        std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(address));
        field->setText(QString::fromStdString(NumberText::Group(digits, 16)));
    }
    m_pByteCountList->setCurrentIndex(kTillFileEnd);
}

void CAdditionalPage::OnSelChangeStart(CNumberEdit& field, int selection)
{
    // Qt reports -1 when a list loses its selection; the field then keeps its radix and length.
    if (selection < 0)
        return;
    const bool address = selection == kGivenAddress;
    field.SetRadix(address ? 16 : 10);
    field.SetMaxLength(address ? kHexadecimalLength : kDecimalLength);
}

void CAdditionalPage::OnSelChangeByteCount(int selection)
{
    m_pByteCount->setEnabled(selection == kGivenNumber);
}
