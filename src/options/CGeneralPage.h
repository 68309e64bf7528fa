#pragma once

#include "document/COptionValues.h"
#include "options/COptionsPage.h"

class CNumberEdit;
class QCheckBox;
class QComboBox;

// The General page: "Comparison mode", "Comparison interruption" with its count field, "Enable
// additional options" and "Follow insertions and removals". It starts from the defaults (mode 0,
// interruption "With maximum (1 000 000 discrepancies)", count field empty and disabled, both boxes
// unchecked) and keeps the enabling consistent: the interruption list is enabled while the mode is not
// 1, the count field while the interruption is entry 2 as well. "Follow insertions and removals" makes
// Compare align whether or not the additional options are on, so it stands here, where it is seen at
// every start; like every option it is not remembered. The editing modes do not align, so it is
// disabled in them, with a tooltip that says why.
class CGeneralPage : public COptionsPage
{
    Q_OBJECT

public:
    explicit CGeneralPage(QWidget* parent = nullptr);

    // Writes this page's selections and texts into values.
    void ReadValues(COptionValues& values) const;

    QComboBox& ModeList() { return *m_pMode; }
    QComboBox& InterruptionList() { return *m_pInterruption; }
    CNumberEdit& CountField() { return *m_pCount; }
    QCheckBox& AdditionalCheck() { return *m_pAdditional; }
    QCheckBox& FollowCheck() { return *m_pFollow; }

signals:
    // "Enable additional options" was checked or unchecked.
    void AdditionalToggled(bool enabled);

private:
    void OnSelChangeMode(int selection);
    void OnSelChangeInterruption(int selection);

    QComboBox* m_pMode;
    QComboBox* m_pInterruption;
    CNumberEdit* m_pCount;
    QCheckBox* m_pAdditional;
    QCheckBox* m_pFollow;
};
