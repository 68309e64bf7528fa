#pragma once

#include "reports/XlObjectModel.h"

#include <memory>
#include <string>

class CSheetModel;

// The spreadsheet application as a workbook file. It holds one workbook of one worksheet; the calls
// are recorded in a sheet model, checked as a spreadsheet checks them (a value it would refuse throws
// CXlError at once), and the first time the application is made visible the workbook is written to
// path as an .xlsx file (see WriteXlsxWorkbook for bNewFile and the failures).
class CXlsxApplication : public IXlApplication
{
public:
    CXlsxApplication(std::string path, bool bNewFile);
    ~CXlsxApplication() override;
    CXlsxApplication(const CXlsxApplication&) = delete;
    CXlsxApplication& operator=(const CXlsxApplication&) = delete;

    IXlWorkbooks& Workbooks() override;
    void PutVisible(bool visible) override;

private:
    class CBook;

    std::string m_strPath;
    bool m_bNewFile;
    bool m_bWritten = false;
    std::unique_ptr<CBook> m_pBook;
};
