/*
 * Joins the document state, the two file views, the options bar and the command table into the
 * main window. A command reaches its handler through the bindings made during construction; the
 * handlers work on the shared m_state and show their messages through m_host. File dialogs and the
 * spreadsheet launcher are reached through replaceable pointers that fall back to the desktop's
 * own. Construction has a fixed order: the views come before the list pair built on their lists,
 * the pair before the difference map and the hex context, and all of these before the commands are
 * bound.
 */
#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CCmdUI.h"
#include "app/CCommandTable.h"
#include "app/CDesktopSpreadsheetLauncher.h"
#include "app/CFileSplitterWnd.h"
#include "app/CMainStatusBar.h"
#include "app/CQtFileDialogs.h"
#include "app/CRecentFileList.h"
#include "app/CViewCommands.h"
#include "app/HelpFile.h"
#include "app/PatchExtension.h"
#include "app/ReportExtension.h"
#include "app/TemporaryWorkbookPath.h"
#include "compare/FindRow.h"
#include "document/FindShift.h"
#include "edit/EditFromMaster.h"
#include "options/CAdditionalPage.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "patch/CPatchApplier.h"
#include "patch/PatchCheckText.h"
#include "patch/SavePatch.h"
#include "patch/SaveTickedPatch.h"
#include "platform/CFileIdentity.h"
#include "reports/CXlsxApplication.h"
#include "reports/ExportToExcel.h"
#include "reports/SaveReport.h"
#include "reports/SaveWorkbookAs.h"
#include "views/CDifferenceMap.h"
#include "views/CDiscrepancyList.h"
#include "views/CFirstFileView.h"
#include "views/CHexPane.h"
#include "views/CListPair.h"
#include "views/CSecondFileView.h"
#include "widgets/CNumberEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace
{
// Encodes a path in the bytes the file system uses, the form in which the document and patch calls
// below take their paths. QFile::decodeName is the way back, as in OnExportToExcel.
std::string ToBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The file the repair of a run in mode writes, or nothing outside the editing modes.
std::optional<ESide> EditedSide(ECompareMode mode)
{
    // The master is what the other file is repaired from, so FirstMaster gives the second side and
    // SecondMaster the first.
    if (mode == ECompareMode::FirstMaster)
        return kSecondSide;
    if (mode == ECompareMode::SecondMaster)
        return kFirstSide;
    return std::nullopt;
}

// The size of a new window on screen: most of it, within reason.
QSize DefaultSize(const QScreen* screen)
{
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1280, 800);
    // Whole-pixel percentages with a cap on each: the 1280 by 800 assumed without a screen gives
    // 1152 by 680, while 1920 by 1080 would give 1728 by 918 and is held to 1400 by 900.
    return QSize(std::min(1400, available.width() * 90 / 100), std::min(900, available.height() * 85 / 100));
}

// The first screen whose available area the stored rectangle shares a pixel with, or nullptr.
QScreen* ScreenUnder(const CWindowPlacement& placement)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [&placement](const QScreen* screen)
                                    { return placement.Overlaps(screen->availableGeometry()); });
    return found == screens.end() ? nullptr : *found;
}
} // namespace

// Members are initialised in the order the class declares them, so each owning desktop pointer has
// to be declared before the plain pointer taken from it. The placement is loaded here because
// PlaceWindow reads it in the body.
CMainFrame::CMainFrame()
    : CFrameCore(*this), m_pDesktopDialogs(std::make_unique<CQtFileDialogs>()),
      m_pFileDialogs(m_pDesktopDialogs.get()),
      m_pDesktopLauncher(std::make_unique<CDesktopSpreadsheetLauncher>()),
      m_pLauncher(m_pDesktopLauncher.get()), m_placement(CWindowPlacement::Load()),
      m_pCommands(new CCommandTable(*this)), m_pToolBar(new QToolBar(QStringLiteral("Standard"), this)),
      m_pStatusBar(new CMainStatusBar(this)), m_pOptionsBar(new COptionsBar)
{
    setWindowTitle(QStringLiteral("Kivanor"));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo.svg")));
    // Comes before CreateClient, which halves the window's width for the first sizes of the panes.
    PlaceWindow();

    m_pToolBar->setObjectName(QStringLiteral("toolBar"));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    m_pCommands->BuildToolBar(*m_pToolBar);
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    m_pCommands->BuildMenus(*menuBar());
    setStatusBar(m_pStatusBar);
    m_host.SetLamp(ELamp::Idle);

    CreateClient();
    // Built on the lists of both views, so it has to follow CreateClient. The difference map, the
    // hex context and the view commands are each handed this pair, so they come after it.
    m_pListPair =
        std::make_unique<CListPair>(m_state.m_arrDiscrepancies, m_pFirstView->List(), m_pSecondView->List());
    CreateDifferenceMap();
    CreateHexContext();
    m_pViewCommands = std::make_unique<CViewCommands>(m_state, *m_pListPair, *m_pOptionsBar);
    BindCommands();
    // The mode list decides which edit command is enabled (OnUpdateEditFile reads it as it
    // stands), so a new selection has to bring the commands up to date even though no command ran.
    connect(m_pOptionsBar, &COptionsBar::ModeSelectionChanged, m_pCommands,
            &CCommandTable::RequestIdleUpdate);
    SetTabOrder();
    // Last, because the update handlers read the views, the options bar, the map and the hex
    // context, which all exist by now.
    m_pCommands->UpdateAll();
}

// Tab follows the window from its top left: each file's path, list and hex pane, the difference map,
// then the options bar's controls in their rows, and back to the first path.
void CMainFrame::SetTabOrder()
{
    const std::initializer_list<QWidget*> order{
        &m_pFirstView->PathField(), &m_pFirstView->List(),
        &m_pFirstView->HexPane(),   &m_pSecondView->PathField(),
        &m_pSecondView->List(),     &m_pSecondView->HexPane(),
        m_pDifferenceMap,           &m_pOptionsBar->GeneralPage().ModeList()};
    // Chains each widget to the one after it, so the eight widgets make seven pairs. Qt needs both
    // widgets of a pair in the same window, hence the call after the client, the map and the hex
    // panes are in place. The order inside the options bar, from the mode list to the byte count
    // field, is not set here.
    for (auto it = order.begin(); it + 1 != order.end(); ++it)
        setTabOrder(*it, *(it + 1));
    setTabOrder(&m_pOptionsBar->AdditionalPage().ByteCountField(), &m_pFirstView->PathField());
    // The window opens with the first list focused, where the window's shortcuts act (a path field would
    // take Ctrl+C as a copy).
    m_pFirstView->List().setFocus(Qt::OtherFocusReason);
}

CMainFrame::~CMainFrame()
{
    // A frame that was never shown leaves the stored placement alone, since only showEvent sets
    // the flag. The position, size and window state can still be read here, as the widget base is
    // destroyed after this body.
    if (m_bPlacementInUse)
        CurrentPlacement().Save();
}

void CMainFrame::PlaceWindow()
{
    // The stored value is used only as far as it fits the screens there are now: a place on none of
    // them is left to the desktop, so the window shows, and a size larger than its screen (which would
    // cost memory for every pixel) gives way to the default size.
    const bool bStored = m_placement.bHasRect && m_placement.nShow == CWindowPlacement::kNormal;
    // A placement stored as minimised or maximised does not use its rectangle: bStored is false,
    // the window gets the default size for the primary screen, and ShowAsPlaced applies the state
    // afterwards.
    const QScreen* under = bStored ? ScreenUnder(m_placement) : nullptr;
    if (under)
        move(m_placement.nLeft, m_placement.nTop);
    // A rectangle that lies on no present screen loses its place but can still give its size,
    // which is then measured against the primary screen.
    const QScreen* screen = under ? under : QGuiApplication::primaryScreen();
    if (bStored && screen && m_placement.FitsIn(screen->availableGeometry().size()))
        resize(m_placement.nWidth, m_placement.nHeight);
    else
        resize(DefaultSize(screen));
}

void CMainFrame::CreateClient()
{
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pSplitter = new CFileSplitterWnd(0);
    m_pFirstView = new CFirstFileView(m_state);
    m_pSecondView = new CSecondFileView(m_state);
    m_pSplitter->Create(m_pFirstView, m_pSecondView);
    m_pSplitter->SetSection(QStringLiteral("SplitterPos"));
    m_pSplitter->SetMinSize(0, 200);
    m_pSplitter->SetMinSize(1, 200);
    m_pSplitter->SetPaneSize(0, width() / 2);
    m_pSplitter->SetPaneSize(1, width() / 2);
    // Comes after the section, the minimum sizes and the equal halves, so that a stored position
    // replaces those halves. Without one, a window 1152 wide starts with 576 for each pane.
    m_pSplitter->LoadState();
    // The difference map stands to the right of the splitter, from the top of the lists down.
    m_pBeside = new QHBoxLayout;
    m_pBeside->setSpacing(2);
    // The stretch of 1 sends spare width to the splitter; the difference map joins this row later
    // with no stretch.
    m_pBeside->addWidget(m_pSplitter, 1);
    layout->addLayout(m_pBeside, 1);
    layout->addWidget(m_pOptionsBar);
    // The frame owns client from here on, and through it the widgets in its layouts.
    // CreateDifferenceMap takes centralWidget() as the map's parent, so it can only run after
    // this.
    setCentralWidget(client);
}

void CMainFrame::CreateDifferenceMap()
{
    m_pDifferenceMap = new CDifferenceMap(m_state, *m_pListPair, centralWidget());
    m_pDifferenceMap->SetTopMargin(CFileView::ListTop());
    m_pBeside->addWidget(m_pDifferenceMap);
}

void CMainFrame::CreateHexContext()
{
    // Both panes get the same context, so that stepping and GoToAddress drive the two of them
    // through one object.
    m_pHexContext = std::make_unique<CHexContext>(m_state, *m_pListPair);
    m_pFirstView->AddHexPane(*m_pHexContext);
    m_pSecondView->AddHexPane(*m_pHexContext);
}

void CMainFrame::BindCommands()
{
    CCommandTable& commands = *m_pCommands;
    // The two callbacks have opposite senses: the gate is true when nothing is running, while the
    // guard is true when a command has to be turned away, the same test closeEvent makes.
    commands.SetIdleGate([this] { return !m_state.m_busy.IsBusy(); });
    commands.SetBusyGuard([this] { return m_state.RefuseIfBusy(); });
    commands.Bind(
        kCmdOpenFirstFile, [this] { OnOpenFile(kFirstSide); }, [](CCmdUI& ui) { ui.Enable(true); });
    // The second file can be chosen only while the first is open; OpenAndCompare keeps the same
    // order.
    commands.Bind(
        kCmdOpenSecondFile, [this] { OnOpenFile(kSecondSide); },
        [this](CCmdUI& ui) { ui.Enable(m_state.Slot(kFirstSide).m_bOpen); });
    commands.Bind(
        kCmdCompare, [this] { OnCompare(); }, [this](CCmdUI& ui) { OnUpdateCompare(ui); });
    commands.Bind(
        kCmdReset, [this] { OnReset(); }, [this](CCmdUI& ui) { OnUpdateReset(ui); });
    // The commands over the lists' records.
    const auto listUpdate = [this](CCmdUI& ui) { OnUpdateListCommands(ui); };
    commands.Bind(
        kCmdGoTo, [this] { OnGoTo(); }, listUpdate);
    commands.Bind(
        kCmdSaveAs, [this] { OnSaveAs(); }, listUpdate);
    commands.Bind(
        kCmdPrint, [this] { OnFramePrint(); }, listUpdate);
    commands.Bind(
        kCmdPrintDirect, [this] { OnFramePrintDirect(); }, listUpdate);
    commands.Bind(
        kCmdPrintPreview, [this] { OnFramePrintPreview(); }, listUpdate);
    commands.Bind(
        kCmdExportToExcel, [this] { OnExportToExcel(); }, listUpdate);
    commands.Bind(
        kCmdFindShift, [this] { OnFindShift(); }, listUpdate);
    commands.Bind(
        kCmdSavePatch, [this] { OnSavePatch(); }, [this](CCmdUI& ui) { OnUpdateSavePatch(ui); });
    // The loop variable is captured by value here and in the loops below, because the callbacks
    // are kept long after the loop has ended.
    for (const ESide side : {kFirstSide, kSecondSide})
        commands.Bind(
            side == kFirstSide ? kCmdApplyPatchToFirst : kCmdApplyPatchToSecond,
            [this, side] { OnApplyPatch(side); },
            [this, side](CCmdUI& ui) { ui.Enable(m_state.Slot(side).m_bOpen); });
    commands.Bind(
        kCmdDifferenceMap, [this] { m_pDifferenceMap->SetShown(!m_pDifferenceMap->IsShown()); },
        [this](CCmdUI& ui) { ui.SetCheck(m_pDifferenceMap->IsShown()); });
    commands.Bind(
        kCmdHexContext, [this] { m_pHexContext->SetShown(!m_pHexContext->IsShown()); },
        [this](CCmdUI& ui) { ui.SetCheck(m_pHexContext->IsShown()); });
    // A step is enabled only while StepRow finds a row in that direction; a negative row means
    // there is none.
    for (const int delta : {1, -1})
        commands.Bind(
            delta > 0 ? kCmdNextDiscrepancy : kCmdPrevDiscrepancy,
            [this, delta] { OnStepDiscrepancy(delta); },
            [this, delta](CCmdUI& ui) { ui.Enable(m_pHexContext->StepRow(delta) >= 0); });
    for (const ESide edited : {kFirstSide, kSecondSide})
        commands.Bind(
            edited == kFirstSide ? kCmdEditFirstFile : kCmdEditSecondFile,
            [this, edited] { OnEditFile(edited); },
            [this, edited](CCmdUI& ui) { OnUpdateEditFile(ui, edited); });
    commands.Bind(kCmdPrintSetup, [this] { OnPrintSetup(); });
    // Goes through close(), so that closeEvent can still refuse while a run is busy.
    commands.Bind(kCmdAppExit, [this] { close(); });
    commands.Bind(kCmdHelpTopics, [this] { OnHelpTopics(); });
    commands.Bind(kCmdHomePage, [this] { OnHomePage(); });
    commands.Bind(kCmdAppAbout, [this] { OnAppAbout(); });
    // The empty document holds nothing: New has nothing to re-initialise, Open only records the name.
    commands.Bind(kCmdFileNew, {});
    commands.Bind(kCmdFileOpen, [this] { OnFileOpen(); });
    commands.Bind(kCmdNextPane, [this] { OnSwitchPane(); });
    commands.Bind(kCmdPrevPane, [this] { OnSwitchPane(); });
    // Clicking the "View" button itself does nothing; its arrow opens the drop-down.
    commands.Bind(kCmdShowingCodesMode, {});
    // Adds its bindings to the same table, which is why the constructor creates m_pViewCommands
    // before it calls BindCommands.
    m_pViewCommands->Bind(commands);
}

void CMainFrame::ShowAsPlaced()
{
    // A stored value that is neither minimised nor maximised shows the window normally. The size
    // and place were already set by PlaceWindow in the constructor.
    switch (m_placement.nShow)
    {
    case CWindowPlacement::kMinimised:
        showMinimized();
        break;
    case CWindowPlacement::kMaximised:
        showMaximized();
        break;
    default:
        show();
        break;
    }
}

CWindowPlacement CMainFrame::CurrentPlacement() const
{
    const Qt::WindowStates states = windowState();
    // In Qt pos() counts the window's frame and size() does not, just as move() and resize() take
    // them in PlaceWindow, so a stored place does not drift by the frame's width from one start to
    // the next. Minimised is tested first and wins when a window is both minimised and maximised.
    return CWindowPlacement::FromRect(QRect(pos(), size()),
                                      states & Qt::WindowMinimized   ? CWindowPlacement::kMinimised
                                      : states & Qt::WindowMaximized ? CWindowPlacement::kMaximised
                                                                     : CWindowPlacement::kNormal);
}

CFileView& CMainFrame::View(ESide side)
{
    return side == kSecondSide ? *m_pSecondView : *m_pFirstView;
}

bool CMainFrame::FastRefresh() const
{
    return m_pViewCommands->FastRefresh();
}

void CMainFrame::SetFileDialogs(IFileDialogs* dialogs)
{
    // Null brings the desktop's own dialogs back. A pointer passed in is not owned, so it has to
    // stay valid for as long as it is set here.
    m_pFileDialogs = dialogs ? dialogs : m_pDesktopDialogs.get();
}

void CMainFrame::SetSpreadsheetLauncher(ISpreadsheetLauncher* launcher)
{
    // Follows the rule of SetFileDialogs: null restores the desktop launcher, and ownership stays
    // with the caller.
    m_pLauncher = launcher ? launcher : m_pDesktopLauncher.get();
}

void CMainFrame::OpenAndCompare(const QString& first, const QString& second)
{
    // The first file is opened first, and if that fails the second is not tried; the comparison
    // runs only when both opened. The update below is asked for in each case, since a slot may
    // have changed even without a comparison.
    if (OpenFile(kFirstSide, ToBytes(first)) && OpenFile(kSecondSide, ToBytes(second)))
        OnCompare();
    m_pCommands->RequestIdleUpdate();
}

void CMainFrame::OnOpenFile(ESide side)
{
    const std::optional<QString> path = m_pFileDialogs->GetOpenFileName(
        this, side == kFirstSide ? QStringLiteral("The first file for comparison")
                                 : QStringLiteral("The second file for comparison"));
    // A cancelled dialog returns no path and leaves the slot as it was.
    if (path)
        OpenFile(side, ToBytes(*path));
}

bool CMainFrame::OpenFile(ESide side, const std::string& path)
{
    const CResult opened = m_state.OpenFile(side, path);
    // The failure is shown here, so callers use the returned value only to decide whether to go
    // on.
    if (opened.failure)
        m_host.MessageBox(*opened.failure);
    return static_cast<bool>(opened);
}

// The thread count is read at every Compare, so an edited setting applies to the next run.
void CMainFrame::OnCompare()
{
    // A missing setting gives 0, and so does text that is not a whole number, because toUInt
    // returns 0 when it cannot convert.
    m_state.m_nCompareThreads = QSettings().value(QStringLiteral("Settings/CompareThreads"), 0).toUInt();
    m_state.Compare(m_pOptionsBar->Values());
}

void CMainFrame::OnUpdateCompare(CCmdUI& ui) const
{
    ui.Enable(m_state.BothOpen());
}

void CMainFrame::OnReset()
{
    m_state.Reset();
}

void CMainFrame::OnUpdateReset(CCmdUI& ui) const
{
    ui.Enable(m_state.Slot(kFirstSide).m_bOpen || m_state.Slot(kSecondSide).m_bOpen);
}

void CMainFrame::OnUpdateListCommands(CCmdUI& ui)
{
    // The first list is asked for both: with no row in it, the commands over records have nothing
    // to work on.
    ui.Enable(m_pFirstView->List().RowCount() > 0);
}

void CMainFrame::OnGoTo()
{
    // There is at most one of these dialogs. While it is open the command only brings it to the
    // front; once OnGoToClosed has cleared the pointer, the next call makes a new one.
    if (!m_pGoToDlg)
    {
        m_pGoToDlg = new CGoToDlg(m_host, *this, this);
        m_pGoToDlg->show();
    }
    m_pGoToDlg->raise();
    m_pGoToDlg->activateWindow();
}

void CMainFrame::OnFindShift()
{
    // Has to come before the picked row is used as an index below, since an empty list offers no
    // record to start from.
    if (m_pFirstView->List().RowCount() == 0)
        return;
    const CDiscrepancy from = m_state.m_arrDiscrepancies[static_cast<std::size_t>(m_pListPair->PickedRow())];
    const CShiftResult shift =
        FindShift(m_state, from.m_nFirstAddress, from.m_nSecondAddress, kDefaultShiftWindow);
    if (shift.outcome == EShiftOutcome::NotFound)
        m_host.MessageBox(NoRealignmentMessage(kDefaultShiftWindow));
    // The question is put only for a shift that was found, because the first test cuts the second
    // short. An outcome that is neither Found nor NotFound ends here without a message, and so
    // does an answer other than Yes.
    if (shift.outcome != EShiftOutcome::Found ||
        m_host.MessageBox(MakeMessage(EMessage::CompareFromRealignment, RealignmentMessage(shift).strText)) !=
            EAnswer::Yes)
        return;
    // OnCompare takes its settings from the options bar, so the new start addresses have to be
    // written there first. They stay in the bar for later runs too.
    m_pOptionsBar->SetStartAddresses(shift.nFirstAddress, shift.nSecondAddress);
    OnCompare();
}

void CMainFrame::GoToAddress(int file, std::uint64_t address)
{
    // A number that is neither side gives -1 before anything is looked up by it, and ends in the
    // same message as an address that no record holds.
    const int row = file == kFirstSide || file == kSecondSide
                        ? FindRowByAddress(m_state.m_arrDiscrepancies, static_cast<ESide>(file), address)
                        : -1;
    CDiscrepancyList* list = row < 0 ? nullptr : &View(static_cast<ESide>(file)).List();
    // The row is found among the records, not in the list, so it is checked against the rows the
    // list really has. A record without a row in the list counts as not found.
    if (!list || row >= list->RowCount())
    {
        m_host.MessageBox(MakeMessage(EMessage::AddressNotFound));
        return;
    }
    list->SelectFoundRow(row);
    // FollowRow comes before CenterOn: in the other order the row's own address would take the
    // place of the one asked for.
    m_pHexContext->FollowRow(row);
    // The row of an address inside a gap is the gap's: the panes show the byte asked for.
    m_pHexContext->CenterOn(static_cast<ESide>(file), address);
}

void CMainFrame::OnGoToClosed()
{
    // The deletion waits for the event loop, so this may be called while the dialog is still
    // inside its own closing code. The pointer is cleared at once, and the next OnGoTo starts
    // afresh.
    if (m_pGoToDlg)
        m_pGoToDlg->deleteLater();
    m_pGoToDlg = nullptr;
}

void CMainFrame::OnSaveAs()
{
    const QStringList filters = {QStringLiteral("Text Files (*.txt)"),
                                 QStringLiteral("Comma Separated Value Files (*.csv)"),
                                 QStringLiteral("XML Files (*.xml)")};
    QString name = QStringLiteral("Untitled");
    // Goes round again only when replacing a completed name is declined; the dialog then opens
    // with the name chosen before. Cancelling or saving leaves the loop.
    for (;;)
    {
        const std::optional<IFileDialogs::CSaveChoice> choice =
            m_pFileDialogs->GetSaveFileName(this, QStringLiteral("Save As"), filters, name);
        if (!choice)
            return;
        // The filters are in the order of the formats.
        const auto format = static_cast<EReportFormat>(std::clamp(choice->nFilter, 0, 2));
        bool bAppended = false;
        const std::string path = CompleteReportPath(ToBytes(choice->strPath), format, bAppended);
        // The dialog asked only about the name it returned; a name completed here is asked about now.
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone still counts as an
        // existing name and is asked about. With the error code, a path that cannot be examined
        // counts as absent and does not throw.
        if (bAppended && std::filesystem::exists(std::filesystem::symlink_status(path, error)) &&
            m_host.MessageBox(MakeMessage(EMessage::ReplaceFile, path)) != EAnswer::Yes)
        {
            name = choice->strPath;
            continue;
        }
        m_strReportPath = path;
        ShowFailure(SaveReport(m_state, format, m_strReportPath));
        return;
    }
}

void CMainFrame::OnEditFile(ESide edited)
{
    EditFromMaster(m_state, edited, FastRefresh());
}

void CMainFrame::OnUpdateEditFile(CCmdUI& ui, ESide edited) const
{
    // The master is the other file, named by the mode list as it is now.
    const ESide master = edited == kFirstSide ? kSecondSide : kFirstSide;
    // The reverse of EditedSide: editing the first file makes the second the master, so the mode
    // has to be SecondMaster. The mode, the state of the results and a ticked row on the master's
    // side must all agree before the command is enabled.
    const ECompareMode mode = master == kFirstSide ? ECompareMode::FirstMaster : ECompareMode::SecondMaster;
    ui.Enable(m_pOptionsBar->ModeSelection() == mode && m_state.ResultsEditable() &&
              m_pListPair->HasTickedRow(master));
}

void CMainFrame::OnExportToExcel()
{
    QString path;
    // Handed to ExportToExcel, which calls it to get its application; path is filled as a side
    // effect of that call and is empty until then. It is captured by reference, so the lines after
    // the export see the name.
    const auto connect = [this, &path]() -> std::unique_ptr<IXlApplication>
    {
        path = TemporaryWorkbookPath(QFile::decodeName(m_state.Slot(kFirstSide).m_strPath.c_str()),
                                     QFile::decodeName(m_state.Slot(kSecondSide).m_strPath.c_str()));
        return std::make_unique<CXlsxApplication>(ToBytes(path), true);
    };
    // Asked before anything is filled, as a spreadsheet application is connected to first.
    const bool bHasApplication = m_pLauncher->HasApplication();
    const CWriteResult result = ExportToExcel(m_state, connect);
    ShowFailure(result);
    // Only a Failed outcome stops here, its message already shown; another outcome, Interrupted
    // included, goes on to be opened. Open is tried only if an application was found beforehand,
    // and when it succeeds there is nothing left to offer.
    if (result.eOutcome == EWriteOutcome::Failed || (bHasApplication && m_pLauncher->Open(path)))
        return;
    OfferToSaveWorkbook(path, bHasApplication ? "The spreadsheet application could not be started."
                                              : "No application on this desktop opens spreadsheet workbooks "
                                                "(.xlsx files).");
}

// No application showed the workbook: the person saves it where they choose, so that the export is not
// lost. Cancelled, it stays where it was written, as the message says.
void CMainFrame::OfferToSaveWorkbook(const QString& path, const std::string& why)
{
    m_host.MessageBox(MakeMessage(EMessage::WorkbookNotShown, {why, ToBytes(path)}));
    const std::optional<IFileDialogs::CSaveChoice> choice = m_pFileDialogs->GetSaveFileName(
        this, QStringLiteral("Save Workbook"), {QStringLiteral("Excel Workbooks (*.xlsx)")},
        QFileInfo(path).fileName());
    // Choosing the path the workbook already has needs no copy: the file is where it was asked
    // for.
    if (!choice || choice->strPath == path)
        return;
    if (const CResult saved = SaveWorkbookAs(m_state, ToBytes(path), ToBytes(choice->strPath)); !saved)
        m_host.MessageBox(*saved.failure);
}

void CMainFrame::OnSavePatch()
{
    // OnUpdateSavePatch looks only at whether the results are editable. Reasons that belong to the
    // settings or to the way the run ended are found here and told in words before a file name is
    // asked for.
    if (const std::optional<std::string> why = WhyNoPatchOfResults(m_state.m_settings, m_state.m_runEnd))
    {
        m_host.MessageBox(MakeMessage(EMessage::PatchNotSaved, *why));
        return;
    }
    // In the editing modes the patch is what the repair would write: a Kiv patch of the edited file.
    const std::optional<ESide> edited = EditedSide(m_state.m_settings.m_nCompareMode);
    QStringList filters = {QStringLiteral("Kiv patch (*.kivpatch)"), QStringLiteral("VCDIFF (*.vcdiff)"),
                           QStringLiteral("IPS (*.ips)")};
    // Keeps the first filter, the Kiv patch, which is also the kind asked for below by passing 0
    // whatever filter the dialog returns.
    if (edited)
        filters = filters.mid(0, 1);
    const QString title = !edited ? QStringLiteral("Save Patch")
                          : *edited == kFirstSide
                              ? QStringLiteral("Save Patch of the Ticked Rows (First File)")
                              : QStringLiteral("Save Patch of the Ticked Rows (Second File)");
    QString name = QStringLiteral("Untitled");
    for (;;)
    {
        const std::optional<IFileDialogs::CSaveChoice> choice =
            m_pFileDialogs->GetSaveFileName(this, title, filters, name);
        if (!choice)
            return;
        std::string path = ToBytes(choice->strPath);
        bool bAppended = false;
        EPatchKind kind = CompletePatchPath(path, edited ? 0 : choice->nFilter, bAppended);
        // A typed extension can still lead to another kind. If changes.ips is taken as IPS, it
        // becomes changes.ips.kivpatch, and bAppended makes sure this new name is asked about
        // before a file is replaced.
        if (edited && kind != EPatchKind::Kiv)
        {
            path += ".kivpatch";
            kind = EPatchKind::Kiv;
            bAppended = true;
        }
        // The dialog asked only about the name it returned; a name completed here is asked about now.
        std::error_code error;
        // As in OnSaveAs, a declined replacement opens the dialog again with the name as it was
        // chosen, without the added extension.
        if (bAppended && std::filesystem::exists(std::filesystem::symlink_status(path, error)) &&
            m_host.MessageBox(MakeMessage(EMessage::ReplaceFile, path)) != EAnswer::Yes)
        {
            name = choice->strPath;
            continue;
        }
        const CWriteResult result = edited ? SaveTickedPatch(m_state, *edited, path)
                                           : SavePatch(m_state, kind, m_state.m_runEnd, path);
        ShowFailure(result);
        // A file gets only a whole patch: one interrupted leaves it as it was. A pipe or a device keeps
        // what was written. Either is said.
        if (result.eOutcome == EWriteOutcome::Interrupted)
            m_host.MessageBox(MakeMessage(
                EMessage::PatchNotSaved,
                "Saving was interrupted before the patch was complete: " +
                    (result.bPartLeft ? "what was written to " + path + " is incomplete: do not apply it."
                                      : "nothing was written to " + path + ".")));
        return;
    }
}

void CMainFrame::OnUpdateSavePatch(CCmdUI& ui) const
{
    ui.Enable(m_state.ResultsEditable());
}

void CMainFrame::OnApplyPatch(ESide side)
{
    const std::optional<QString> chosen = m_pFileDialogs->GetOpenFileName(
        this, side == kFirstSide ? QStringLiteral("The patch to apply to the first file")
                                 : QStringLiteral("The patch to apply to the second file"));
    if (!chosen)
        return;
    const std::string patch = ToBytes(*chosen);
    // A copy, because ForgetResultsOfChangedFile may open the slot again while the path is still
    // needed for the messages at the end.
    const std::string file = m_state.Slot(side).m_strPath;
    CPatchApplier applier;
    CApplyEnd end;
    {
        // The guard and the wait cursor last only for this block, so both are gone before
        // ShowPatchCheck opens a message box. ApplyInPlace is given m_busy and the host for the
        // time it needs them.
        const CBusyState::CGuard busy(m_state.m_busy);
        const CWaitCursor wait(m_host);
        end = applier.Check(patch, file, false);
    }
    if (!ShowPatchCheck(end, patch, file))
        return;
    // Taken just before the write and compared after it, so the results are dropped whenever the
    // file changed, even if applying did not end well. If only one of the two identities can be
    // had, that counts as a change as well.
    const std::optional<CFileIdentity> before = IdentityOfPath(file);
    // Relies on the Check above having been made on this same applier: no path is passed here.
    end = applier.ApplyInPlace(m_host, m_state.m_busy);
    if (IdentityOfPath(file) != before)
        ForgetResultsOfChangedFile(file);
    // Success is told with a summary, a failure with its reason. An end that is neither, with an
    // empty reason, closes without a message.
    if (end.eOutcome == EApplyOutcome::Applies)
        m_host.MessageBox(MakeMessage(EMessage::PatchApplied, {patch, file, AppliedText(end)}));
    else if (!end.strFailure.empty())
        m_host.MessageBox(WithReason(MakeMessage(EMessage::CannotApplyPatch, {patch, file}), end.strFailure));
}

// What the check found, before any question; true when the patch can be written.
bool CMainFrame::ShowPatchCheck(const CApplyEnd& end, const std::string& patch, const std::string& file)
{
    switch (end.eOutcome)
    {
    // Both outcomes show the same report, but only Applies returns true, so a patch that is
    // already in the file is not written again.
    case EApplyOutcome::Applies:
    case EApplyOutcome::AlreadyApplied:
        m_host.MessageBox(
            MakeMessage(EMessage::PatchChecked, {PatchKindText(end.eKind), patch, file, CheckText(end)}));
        return end.eOutcome == EApplyOutcome::Applies;
    case EApplyOutcome::Conflicts:
        m_host.MessageBox(
            MakeMessage(EMessage::PatchConflicts, {PatchKindText(end.eKind), patch, file, CheckText(end)}));
        return false;
    case EApplyOutcome::BadPatch:
        // A BadPatch outcome has to come with error filled, since it is read here without a test.
        m_host.MessageBox(WithReason(MakeMessage(EMessage::CannotApplyPatch, {patch, file}),
                                     end.error->strWhere + ": " + end.error->strText));
        return false;
    // Leaves the switch for the general message below, which gives the reason from strFailure.
    case EApplyOutcome::Failed:
        break;
    }
    m_host.MessageBox(WithReason(MakeMessage(EMessage::CannotApplyPatch, {patch, file}), end.strFailure));
    return false;
}

// A patch changed the file at path, or put another in its place: the results no longer describe it, and
// every slot that shows it opens it again.
void CMainFrame::ForgetResultsOfChangedFile(const std::string& path)
{
    m_host.SetStatusText(1, std::string());
    // The lists are emptied before the records are deleted, so that no row is left showing a
    // record that is gone.
    m_state.ClearLists();
    m_state.DeleteDiscrepancies();
    m_state.ForgetComparedFiles();
    m_state.m_bHaveResults = false;
    m_host.SetLamp(ELamp::Idle);
    for (const ESide side : {kFirstSide, kSecondSide})
        if (m_state.Slot(side).m_bOpen && m_state.Slot(side).m_strPath == path)
            OpenFile(side, path);
}

void CMainFrame::ShowFailure(const CWriteResult& result)
{
    // A result without a failure shows nothing, so callers can pass each result on without testing
    // it first.
    if (result.failure)
        m_host.MessageBox(*result.failure);
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::OnHelpTopics()
{
    // The returned value names what could not be opened; an empty one means success.
    if (const std::optional<std::string> unopened = OpenManual())
        m_host.MessageBox(MakeMessage(EMessage::CannotOpenHelp, *unopened));
}

void CMainFrame::OnHomePage()
{
    if (const std::optional<std::string> unopened = OpenHomePage())
        m_host.MessageBox(MakeMessage(EMessage::CannotOpenHelp, *unopened));
}

QPrinter& CMainFrame::Printer()
{
    // Made at first use and then kept, so that what is chosen in the page setup holds for later
    // printing and previews, which all use this one printer.
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CMainFrame::OnFramePrint()
{
    // Printing goes through the first view whichever pane has the focus, here and in the two
    // commands below.
    m_pFirstView->OnFilePrint(Printer());
}

void CMainFrame::OnFramePrintDirect()
{
    m_pFirstView->OnFilePrintDirect(Printer());
}

void CMainFrame::OnFramePrintPreview()
{
    m_pFirstView->OnFilePrintPreview(Printer());
}

void CMainFrame::OnPrintSetup()
{
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

void CMainFrame::OnFileOpen()
{
    const std::optional<QString> path = m_pFileDialogs->GetOpenFileName(this, QStringLiteral("Open"));
    if (path)
        CRecentFileList::Add(*path);
}

void CMainFrame::OnSwitchPane()
{
    // With two panes the next and the previous pane are both the other one.
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf does not count the widget itself, so the view is compared separately. With no
    // focus, or with the focus outside both views, such as in the options bar, this is false and
    // the second list gets the focus.
    const bool bInSecond = focus && (focus == m_pSecondView || m_pSecondView->isAncestorOf(focus));
    (bInSecond ? m_pFirstView : m_pSecondView)->List().setFocus(Qt::OtherFocusReason);
}

void CMainFrame::OnStepDiscrepancy(int delta)
{
    // The row is looked up again at the moment of the step, because the position may have moved
    // since the command was last enabled. With no row in that direction nothing happens.
    if (const int row = m_pHexContext->StepRow(delta); row >= 0)
        m_pHexContext->SelectRow(row);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    // From the first showing on, the destructor stores the window's placement.
    m_bPlacementInUse = true;
    QMainWindow::showEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // While a run is busy the event is ignored and the base class is not called, so the window and
    // the state the run works on stay in place.
    if (m_state.RefuseIfBusy())
    {
        event->ignore();
        return;
    }
    // The dialog goes first, while the frame is still open. m_pGoToDlg is not used after this,
    // since closing can clear it through OnGoToClosed.
    if (m_pGoToDlg)
        m_pGoToDlg->close();
    QMainWindow::closeEvent(event);
}
