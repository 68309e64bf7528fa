#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

class CCmdUI;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// Command identifiers, the numbers of the resource tables.
enum ECommand : int
{
    kCmdHomePage = 32772,
    kCmdViewDec = 32773,
    kCmdViewHex = 32774,
    kCmdViewOct = 32775,
    kCmdShowGrid = 32776,
    kCmdFullRowSelect = 32777,
    kCmdShowSelAlways = 32778,
    kCmdOpenFirstFile = 32779,
    kCmdOpenSecondFile = 32780,
    kCmdCompare = 32781,
    kCmdReset = 32782,
    kCmdExportToExcel = 32783,
    kCmdSaveAs = 32784,
    kCmdViewBin = 32785,
    kCmdSyncScroll = 32786,
    kCmdDecodeOem = 32787,
    kCmdGoTo = 32788,
    kCmdRemoveCheck = 32789,
    kCmdEditFirstFile = 32790,
    kCmdEditSecondFile = 32791,
    kCmdCheckAll = 32792,
    kCmdFastRefresh = 32793,
    kCmdFindShift = 32794,
    kCmdDifferenceMap = 32795,
    kCmdHexContext = 32796,
    kCmdNextDiscrepancy = 32797,
    kCmdPrevDiscrepancy = 32798,
    kCmdSavePatch = 32799,
    kCmdApplyPatchToFirst = 32800,
    kCmdApplyPatchToSecond = 32801,
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdPrintSetup = 57606,
    kCmdPrint = 57607,
    kCmdPrintDirect = 57608,
    kCmdPrintPreview = 57609,
    kCmdAppAbout = 57664,
    kCmdAppExit = 57665,
    kCmdHelpTopics = 57670,
    kCmdNextPane = 57680,
    kCmdPrevPane = 57681,
    kCmdShowingCodesMode = 61452
};

using FCommandHandler = std::function<void()>;
using FUpdateHandler = std::function<void(CCmdUI&)>;

// Every command of the main window as a QAction with its menu text, accelerator, status-bar prompt and
// tooltip, and whether a long operation refuses it; the menus, the toolbar and the View drop-down built from
// them; and the update pass, which asks each command's update handler for its state when a menu is about to
// show and, from an idle zero-time timer, after input events. The idle pass is skipped while the gate says no
// (a long operation drains events); the operation's end brings the next pass. While a text field has the
// focus, the standard editing keys (IsEditingKey) edit the field instead of running the commands that share
// them.
class CCommandTable : public QObject
{
    Q_OBJECT

public:
    explicit CCommandTable(QWidget& window);
    ~CCommandTable() override;

    QAction* Action(int id) const;
    // Binds the handler (run when the action triggers) and the update handler of a command. A command
    // without an update handler is always enabled.
    void Bind(int id, FCommandHandler handler, FUpdateHandler update = {});

    void BuildMenus(QMenuBar& menuBar);
    void BuildToolBar(QToolBar& toolBar);
    // The eleven items of the View menu, as the toolbar's "View" drop-down shows them.
    QMenu* ViewPopup() const { return m_pViewPopup; }

    // The busy guard of the commands that a long operation refuses: when it returns true, such a command
    // does not run (the guard has asked the operation to stop).
    void SetBusyGuard(std::function<bool()> refuseIfBusy) { m_fnRefuseIfBusy = std::move(refuseIfBusy); }
    // Whether the idle pass may run now.
    void SetIdleGate(std::function<bool()> gate) { m_fnIdleGate = std::move(gate); }
    void UpdateAll();
    void Update(int id);
    void RequestIdleUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CCommand
    {
        QAction* pAction = nullptr;
        FCommandHandler handler;
        FUpdateHandler update;
    };

    QMenu& AddMenu(QMenuBar& menuBar, const char* title, std::initializer_list<int> ids);
    void FillMenu(QMenu& menu, std::initializer_list<int> ids);
    void OnIdle();

    QWidget& m_window;
    std::map<int, CCommand> m_commands;
    QMenu* m_pViewPopup = nullptr;
    QTimer m_idleTimer;
    std::function<bool()> m_fnIdleGate;
    std::function<bool()> m_fnRefuseIfBusy;
};
