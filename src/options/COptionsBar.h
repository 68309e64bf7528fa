#pragma once

#include "document/COptionValues.h"

#include <QWidget>
#include <cstdint>

class CGeneralPage;
class CAdditionalPage;
class COptionsSheet;

// The options bar along the bottom of the main window: the sheet with the tabs "General" and
// "Additional" and their two pages. It holds the user's choices only; Compare reads them through
// Values() at the moment it starts.
class COptionsBar : public QWidget
{
    Q_OBJECT

public:
    explicit COptionsBar(QWidget* parent = nullptr);

    // The selections and field texts the pages show now, group spaces included.
    COptionValues Values() const;
    // The interruption count field shows text (option resolution sets "1 000 000").
    void SetInterruptionCountText(const QString& text);
    // Turns the additional options on and starts both files at the given addresses, till the end.
    void SetStartAddresses(std::uint64_t first, std::uint64_t second);
    // The current selection of the General page's mode list (-1 for none).
    ECompareMode ModeSelection() const;

    CGeneralPage& GeneralPage();
    CAdditionalPage& AdditionalPage();

    // 397 by 76 dialog units, or what the sheet needs; the bar keeps that height and takes the width it
    // is given.
    QSize sizeHint() const override;

signals:
    // The mode list's selection changed (the frame's command states depend on it).
    void ModeSelectionChanged(int selection);

private:
    COptionsSheet* m_pSheet;
};
