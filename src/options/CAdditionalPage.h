#pragma once

#include "document/COptionValues.h"
#include "options/COptionsPage.h"

#include <cstdint>

class CNumberEdit;
class QComboBox;

// The Additional page: where each file's comparison starts ("Compare first file", "Compare second file",
// each a start mode with its digit field) and how many bytes are compared ("Compare bytes"). Everything
// starts at entry 0, empty, decimal and disabled; SetAdditionalEnabled follows "Enable additional
// options". A start field is decimal (25 characters) for the two shifts and hexadecimal (19 characters)
// for the address, and a change of its start mode empties it; the byte-count field is disabled at "Till
// file end (which is reached first)".
class CAdditionalPage : public COptionsPage
{
    Q_OBJECT

public:
    explicit CAdditionalPage(QWidget* parent = nullptr);

    // Writes this page's selections and texts into values.
    void ReadValues(COptionValues& values) const;
    // Enables or disables the page's lists and fields as the additional options are on or off.
    void SetAdditionalEnabled(bool enabled);
    // Both files start at a given address (shown in hexadecimal), compared till the end.
    void SetStartAddresses(std::uint64_t first, std::uint64_t second);

    QComboBox& FirstStartList() { return *m_pFirstStartList; }
    CNumberEdit& FirstStartField() { return *m_pFirstStart; }
    QComboBox& SecondStartList() { return *m_pSecondStartList; }
    CNumberEdit& SecondStartField() { return *m_pSecondStart; }
    QComboBox& ByteCountList() { return *m_pByteCountList; }
    CNumberEdit& ByteCountField() { return *m_pByteCount; }

private:
    QComboBox* NewStartList();
    CNumberEdit* NewField();
    static void OnSelChangeStart(CNumberEdit& field, int selection);
    void OnSelChangeByteCount(int selection);

    QComboBox* m_pFirstStartList;
    CNumberEdit* m_pFirstStart;
    QComboBox* m_pSecondStartList;
    CNumberEdit* m_pSecondStart;
    QComboBox* m_pByteCountList;
    CNumberEdit* m_pByteCount;
};
