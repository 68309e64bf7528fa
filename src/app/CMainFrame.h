#pragma once

#include "app/CGuiHost.h"
#include "app/CViewCommands.h"
#include "app/CWindowPlacement.h"
#include "document/CComparisonState.h"
#include "views/CGoToDlg.h"
#include "views/CHexContext.h"
#include "views/CListPair.h"

#include <QMainWindow>
#include <memory>
#include <string>

class CCmdUI;
class CCommandTable;
class CDifferenceMap;
class CFileSplitterWnd;
class CFileView;
class CFirstFileView;
class CMainStatusBar;
class COptionsBar;
class IFileDialogs;
class ISpreadsheetLauncher;
struct CWriteResult;
class QPrinter;
class QToolBar;
class QHBoxLayout;

// What the widgets of the main window read: the host, the comparison state, the list pair and the view
// commands. The frame holds it as a virtual base, which C++ builds before the window and its widgets and
// destroys after them, so no widget outlives what it reads.
struct CFrameCore
{
    explicit CFrameCore(CMainFrame& frame) : m_host(frame), m_state(m_host, m_host) {}

    CGuiHost m_host;
    CComparisonState m_state;
    std::unique_ptr<CListPair> m_pListPair;
    std::unique_ptr<CViewCommands> m_pViewCommands;
    std::unique_ptr<CHexContext> m_pHexContext;
};

// The one main window, "Kivanor": menus, toolbar, the splitter with the two file views, the options bar,
// the status bar with its progress bar and lamp. It owns the comparison state and carries the command
// handlers; closing is refused while a long operation runs. Its placement is restored when it is built,
// bounded to the screens, and saved when it is destroyed if the window was ever shown.
class CMainFrame : public QMainWindow, public IGoToTarget, private virtual CFrameCore
{
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    // Shows the window in the state it was closed in (normal, minimised or maximised).
    void ShowAsPlaced();

    CComparisonState& State() { return m_state; }
    CGuiHost& Host() { return m_host; }
    CMainStatusBar& StatusBar() { return *m_pStatusBar; }
    CFileView& View(ESide side);
    CListPair& ListPair() { return *m_pListPair; }
    CDifferenceMap& DifferenceMap() { return *m_pDifferenceMap; }
    CHexContext& HexContext() { return *m_pHexContext; }
    COptionsBar& OptionsBar() { return *m_pOptionsBar; }
    CCommandTable& Commands() { return *m_pCommands; }
    CFileSplitterWnd& Splitter() { return *m_pSplitter; }
    QToolBar& ToolBar() { return *m_pToolBar; }
    CGoToDlg* GoToDialog() const { return m_pGoToDlg; }
    const std::string& ReportPath() const { return m_strReportPath; }
    // The printer of every print command and of Print Setup; the default printer until Print Setup
    // chooses another.
    QPrinter& Printer();
    bool FastRefresh() const;

    // The dialogs are not owned; tests put in their own. nullptr restores the desktop's.
    void SetFileDialogs(IFileDialogs* dialogs);
    // The same for the spreadsheet application that exported workbooks open in.
    void SetSpreadsheetLauncher(ISpreadsheetLauncher* launcher);

    // Opens both files and compares them, as if chosen through the commands.
    void OpenAndCompare(const QString& first, const QString& second);
    // Opens path into the slot of side; a failure is shown. True when it is open.
    bool OpenFile(ESide side, const std::string& path);

    void OnOpenFile(ESide side);
    void OnCompare();
    void OnUpdateCompare(CCmdUI& ui) const;
    void OnReset();
    void OnUpdateReset(CCmdUI& ui) const;
    void OnUpdateListCommands(CCmdUI& ui);
    void OnGoTo();
    void OnFindShift();
    void OnSaveAs();
    // Edit First File (edited kFirstSide) and Edit Second File.
    void OnEditFile(ESide edited);
    void OnUpdateEditFile(CCmdUI& ui, ESide edited) const;
    void OnExportToExcel();
    // File > Save Patch: the patch of the whole files, or in the editing modes of the ticked rows.
    void OnSavePatch();
    void OnUpdateSavePatch(CCmdUI& ui) const;
    // Apply Patch to First File (side kFirstSide) and to Second File.
    void OnApplyPatch(ESide side);
    // Shows what failed of a report or an export, if anything did.
    void ShowFailure(const CWriteResult& result);
    void OfferToSaveWorkbook(const QString& path, const std::string& why);
    void OnAppAbout();
    void OnHelpTopics();
    void OnHomePage();
    void OnFramePrint();
    void OnFramePrintDirect();
    void OnFramePrintPreview();
    void OnPrintSetup();
    void OnFileOpen();
    void OnSwitchPane();
    // Next Discrepancy (delta 1) and Previous Discrepancy (-1).
    void OnStepDiscrepancy(int delta);

    void GoToAddress(int file, std::uint64_t address) override;
    void OnGoToClosed() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceWindow();
    void CreateClient();
    void CreateDifferenceMap();
    void CreateHexContext();
    void BindCommands();
    void SetTabOrder();
    CWindowPlacement CurrentPlacement() const;
    bool ShowPatchCheck(const struct CApplyEnd& end, const std::string& patch, const std::string& file);
    void ForgetResultsOfChangedFile(const std::string& path);

    std::unique_ptr<IFileDialogs> m_pDesktopDialogs;
    IFileDialogs* m_pFileDialogs;
    std::unique_ptr<ISpreadsheetLauncher> m_pDesktopLauncher;
    ISpreadsheetLauncher* m_pLauncher;
    CWindowPlacement m_placement;
    // The window has been shown: only then is its geometry worth keeping for the next start.
    bool m_bPlacementInUse = false;
    CCommandTable* m_pCommands;
    QToolBar* m_pToolBar;
    CMainStatusBar* m_pStatusBar;
    COptionsBar* m_pOptionsBar;
    CFileSplitterWnd* m_pSplitter = nullptr;
    CFirstFileView* m_pFirstView = nullptr;
    CFileView* m_pSecondView = nullptr;
    CDifferenceMap* m_pDifferenceMap = nullptr;
    QHBoxLayout* m_pBeside = nullptr; // the splitter and the difference map
    std::unique_ptr<QPrinter> m_pPrinter;
    CGoToDlg* m_pGoToDlg = nullptr;
    std::string m_strReportPath;
};
