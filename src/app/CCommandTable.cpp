/*
 * Turns one static table of commands into shared QAction objects and builds the menus and the
 * toolbar from them by id. The constructor makes the actions, and Bind then attaches to each id a
 * handler that does the work and an update handler that sets its enabled state, check mark and
 * text. A triggered action passes the busy guard, runs its handler and updates itself. An
 * application-wide event filter watches for input and starts a zero timer, whose timeout refreshes
 * the commands together if the idle gate allows it. The constructor must run before Bind or any of
 * the Build methods, since they look up the entries it creates.
 */
#include "app/CCommandTable.h"

#include "app/CCmdUI.h"
#include "widgets/EditingKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace
{
// Stands for a separator in the id lists, so no command may have the id 0.
constexpr int kSeparator = 0;

struct CCommandInfo
{
    int nId;
    const char* szText;     // menu text; for commands without a menu item, a short name
    const char* szShortcut; // the accelerator, or empty
    const char* szPrompt;   // status-bar text, then after "\n" the tooltip
    const char* szIcon;     // toolbar image, or null
    const char* szLabel;    // toolbar label, or null
    bool bGuarded = false;  // refused while a long operation runs (the operation is asked to stop instead)
};

// Named so that the last column of a row reads as a word; rows without it take the default, false.
constexpr bool kGuarded = true;

// The constructor makes one action for each row, so an id used in a menu, in the toolbar or in
// Bind needs a row here. The ampersand in a menu text marks the letter that picks the item in an
// open menu.
const CCommandInfo kCommands[] = {
    {kCmdOpenFirstFile, "Open &First File", "Ctrl+F",
     "Opens the first file for comparison\nOpens the first file", ":/res/page-1.svg", "First File", kGuarded},
    {kCmdOpenSecondFile, "Open &Second File", "Ctrl+S",
     "Opens the second file for comparison\nOpens the second file", ":/res/page-2.svg", "Second File",
     kGuarded},
    {kCmdCompare, "&Compare", "Ctrl+C", "Compares files\nCompares files", ":/res/compare.svg", "Compare",
     kGuarded},
    {kCmdReset, "&Reset", "Ctrl+R", "Resets to initial state\nResets to initial state", ":/res/reset.svg",
     "Reset", kGuarded},
    {kCmdCheckAll, "Check &All", "Ctrl+A", "Checks all the master file items\nChecks all the items", nullptr,
     nullptr, kGuarded},
    {kCmdRemoveCheck, "Remo&ve Check", "Ctrl+V",
     "Removes all the check marks from the master file\nRemoves all check marks ", nullptr, nullptr,
     kGuarded},
    {kCmdFastRefresh, "Fas&t Refresh", "", "Quickly refreshes lists\nQuickly refreshes lists", nullptr,
     nullptr},
    {kCmdEditFirstFile, "&Edit First File", "Ctrl+E",
     "Edits the first file, second file - master\nEdits the first file", nullptr, nullptr, kGuarded},
    {kCmdEditSecondFile, "E&dit Second File", "Ctrl+D",
     "Edits the second file, first file - master\nEdits the second file", nullptr, nullptr, kGuarded},
    {kCmdApplyPatchToFirst, "Apply &Patch to First File...", "",
     "Changes the first file as a patch describes\nApplies a patch to the first file", nullptr, nullptr,
     kGuarded},
    {kCmdApplyPatchToSecond, "Apply Patch to Seco&nd File...", "",
     "Changes the second file as a patch describes\nApplies a patch to the second file", nullptr, nullptr,
     kGuarded},
    {kCmdGoTo, "&Go To...", "Ctrl+G", "Goes to the specified address\nGoes to the specified address", nullptr,
     nullptr, kGuarded},
    {kCmdFindShift, "Find S&hift", "Ctrl+H",
     "Finds where the files realign after bytes were inserted or removed\nFinds where the files realign",
     nullptr, nullptr, kGuarded},
    {kCmdExportToExcel, "Export To &Excel...", "",
     "Exports the found discrepancies to Excel\nExports to Excel", nullptr, nullptr, kGuarded},
    {kCmdSaveAs, "Save &As...", "",
     "Saves the found discrepancies to the specified file type\nSaves to the specified file type", nullptr,
     nullptr, kGuarded},
    {kCmdSavePatch, "Save Pa&tch...", "",
     "Saves the differences as a patch that turns the first file into the second\nSaves a patch", nullptr,
     nullptr, kGuarded},
    {kCmdPrint, "&Print...", "Ctrl+P", "Prints the found discrepancies\nPrint", nullptr, nullptr, kGuarded},
    {kCmdPrintDirect, "Print Direct", "", "", nullptr, nullptr, kGuarded},
    {kCmdPrintPreview, "Print Pre&view", "", "Displays full pages\nPrint Preview", nullptr, nullptr,
     kGuarded},
    {kCmdPrintSetup, "P&rint Setup...", "", "Changes the printer and printing options\nPrint Setup", nullptr,
     nullptr},
    {kCmdAppExit, "E&xit", "", "Quits the application\nExit", nullptr, nullptr},
    {kCmdViewDec, "&Dec", "", "Shows codes as decimal numbers\nDec", nullptr, nullptr, kGuarded},
    {kCmdViewHex, "&Hex", "", "Shows codes as hexadecimal numbers\nHex", nullptr, nullptr, kGuarded},
    {kCmdViewOct, "&Oct", "", "Shows codes as octal numbers\nOct", nullptr, nullptr, kGuarded},
    {kCmdViewBin, "&Bin", "", "Shows codes as binary numbers\nBin", nullptr, nullptr, kGuarded},
    {kCmdDecodeOem, "Decode as O&EM", "", "Shows decoded characters as OEM \nShows decoded characters as OEM",
     nullptr, nullptr, kGuarded},
    {kCmdShowGrid, "Show &Grid", "", "Shows or hides gridlines around list items\nToggle grid", nullptr,
     nullptr},
    {kCmdFullRowSelect, "Select &Full Row", "",
     "Highlights list item and its subitems\nHighlights the full row of the list", nullptr, nullptr},
    {kCmdShowSelAlways, "Show Selected &Always", "",
     "Always shows the selected item, even if it is not focused\nAlways shows the selected item", nullptr,
     nullptr},
    {kCmdSyncScroll, "&Synchronize Scrollbar", "",
     "Synchronizes scrollbar of viewing lists\nSynchronizes scrollbar of viewing lists", nullptr, nullptr},
    {kCmdDifferenceMap, "Difference &Map", "",
     "Shows or hides the map of the discrepancies beside the lists\nShows or hides the difference map",
     nullptr, nullptr},
    {kCmdHexContext, "Hex &Context", "",
     "Shows or hides the bytes around the discrepancies under the lists\nShows or hides the hex context",
     nullptr, nullptr},
    {kCmdNextDiscrepancy, "&Next Discrepancy", "F8", "Goes to the next discrepancy\nNext discrepancy",
     nullptr, nullptr},
    {kCmdPrevDiscrepancy, "&Previous Discrepancy", "Shift+F8",
     "Goes to the previous discrepancy\nPrevious discrepancy", nullptr, nullptr},
    {kCmdHelpTopics, "&Help Topics", "",
     "Shows table of contents of online documentation\nShows table of contents", nullptr, nullptr},
    {kCmdHomePage, "Kiv Home Page", "", "Visit Kiv home page\nVisit Kiv home page", nullptr, nullptr},
    {kCmdAppAbout, "&About Kiv...", "", "Display program information, version number and copyright\nAbout",
     nullptr, nullptr, kGuarded},
    {kCmdShowingCodesMode, "View", "", "Showing codes mode\nShowing codes mode", ":/res/view.svg", "View"},
    {kCmdFileNew, "New", "Ctrl+N", "Create a new document\nNew", nullptr, nullptr},
    {kCmdFileOpen, "Open", "Ctrl+O", "Open an existing document\nOpen", nullptr, nullptr},
    {kCmdNextPane, "Next Pane", "F6", "Switch to the next window pane\nNext Pane", nullptr, nullptr},
    {kCmdPrevPane, "Previous Pane", "Shift+F6", "Switch back to the previous window pane\nPrevious Pane",
     nullptr, nullptr},

};

// Shared by the View menu and the toolbar's drop-down, so the two cannot drift apart. The list is
// static, and so is the array behind it.
const std::initializer_list<int> kViewItems = {
    kCmdViewDec, kCmdViewHex,  kCmdViewOct,       kCmdViewBin,       kSeparator,    kCmdDecodeOem,
    kSeparator,  kCmdShowGrid, kCmdFullRowSelect, kCmdShowSelAlways, kCmdSyncScroll};

// Tells which events may have changed what the commands should show. Mouse moves and repaints are
// left out, so they cause no refresh.
bool IsInputEvent(QEvent::Type type)
{
    switch (type)
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Show:
        return true;
    default:
        return false;
    }
}
// A text field keeps the standard editing keys from the commands that share them, even when it is read-only
// and cannot use some of them: a person pressing Ctrl+V in a field means the field.
bool IsTextFieldEditingKey(const QObject* receiver, const QEvent& event)
{
    // The type is tested first because the cast to QKeyEvent holds only for key events, of which
    // ShortcutOverride is one.
    return event.type() == QEvent::ShortcutOverride &&
           (qobject_cast<const QLineEdit*>(receiver) || qobject_cast<const QAbstractSpinBox*>(receiver)) &&
           IsEditingKey(static_cast<const QKeyEvent&>(event));
}
} // namespace

// Fills m_commands with the actions, still without handlers. The window is the parent of the table
// and of the actions, so it deletes them.
CCommandTable::CCommandTable(QWidget& window) : QObject(&window), m_window(window)
{
    for (const CCommandInfo& info : kCommands)
    {
        auto* action = new QAction(QString::fromLatin1(info.szText), &window);
        const QString prompt = QString::fromLatin1(info.szPrompt);
        // The text before the line break goes to the status bar and the rest to the tooltip: F8's
        // command gives "Goes to the next discrepancy" and "Next discrepancy".
        action->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
        action->setToolTip(prompt.section(QLatin1Char('\n'), 1));
        // Read without a null test: a command without an accelerator must have an empty string
        // here, unlike the icon and the label, which may be null.
        if (*info.szShortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(info.szShortcut)));
        if (info.szIcon)
        {
            action->setIcon(QIcon(QString::fromLatin1(info.szIcon)));
            // The picture is meant for the toolbar; the menu item made from the same action stays
            // plain text.
            action->setIconVisibleInMenu(false);
        }
        // Without it Qt derives the toolbar text from the menu text, and the button would say
        // "Open First File" instead of "First File".
        if (info.szLabel)
            action->setIconText(QString::fromLatin1(info.szLabel));
        // Added to the window so that accelerators of commands without a menu item work too.
        window.addAction(action);
        connect(action, &QAction::triggered, this,
                [this, id = info.nId, bGuarded = info.bGuarded]()
                {
                    // With no busy callback set, nothing is refused. A refused command leaves here
                    // before its handler and its update.
                    if (bGuarded && m_fnRefuseIfBusy && m_fnRefuseIfBusy())
                        return;
                    const CCommand& command = m_commands[id];
                    if (command.handler)
                        command.handler();
                    // A checkable action toggles itself before the handler runs; its update handler says what
                    // holds.
                    Update(id);
                    // The handler may have changed what other commands allow, so the rest are
                    // refreshed once control is back in the event loop.
                    RequestIdleUpdate();
                });
        // Creates the entry that Bind later expects to find.
        m_commands[info.nId].pAction = action;
    }
    m_idleTimer.setSingleShot(true);
    // With no interval the timer fires as soon as the event loop gets to it, and being single-shot
    // it makes one pass out of a burst of input.
    m_idleTimer.setInterval(0);
    connect(&m_idleTimer, &QTimer::timeout, this, &CCommandTable::OnIdle);
    // Installed on the application, not the window, so that input to child widgets and dialogs is
    // seen as well.
    qApp->installEventFilter(this);
}

CCommandTable::~CCommandTable()
{
    // The application object must still exist here, so the window has to be destroyed before it.
    qApp->removeEventFilter(this);
}

// Gives null for an id without a row. The menu and toolbar code passes the result on untested, so
// its lists may name only ids from the table.
QAction* CCommandTable::Action(int id) const
{
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second.pAction;
}

// Replaces both handlers of a command; either may be empty. An id without a row makes at() throw
// std::out_of_range. The update handler is not run here, so its state shows only after the next
// update.
void CCommandTable::Bind(int id, FCommandHandler handler, FUpdateHandler update)
{
    CCommand& command = m_commands.at(id);
    command.handler = std::move(handler);
    command.update = std::move(update);
}

void CCommandTable::FillMenu(QMenu& menu, std::initializer_list<int> ids)
{
    for (const int id : ids)
    {
        if (id == kSeparator)
            menu.addSeparator();
        else
            menu.addAction(Action(id));
    }
    // Refreshes the commands just before the menu opens. This path does not ask the idle gate, so
    // the menu is up to date even while the gate holds back idle passes.
    connect(&menu, &QMenu::aboutToShow, this, &CCommandTable::UpdateAll);
}

QMenu& CCommandTable::AddMenu(QMenuBar& menuBar, const char* title, std::initializer_list<int> ids)
{
    QMenu& menu = *menuBar.addMenu(QString::fromLatin1(title));
    FillMenu(menu, ids);
    return menu;
}

// Commands that no menu lists, such as kCmdNextPane, are still reached by their accelerators,
// because the constructor added their actions to the window.
void CCommandTable::BuildMenus(QMenuBar& menuBar)
{
    AddMenu(menuBar, "&File",
            {kCmdExportToExcel, kCmdSaveAs, kCmdSavePatch, kSeparator, kCmdPrint, kCmdPrintPreview,
             kCmdPrintSetup, kSeparator, kCmdAppExit});
    AddMenu(menuBar, "&Actions",
            {kCmdOpenFirstFile, kCmdOpenSecondFile, kSeparator, kCmdCompare, kCmdReset, kSeparator,
             kCmdCheckAll, kCmdRemoveCheck, kCmdFastRefresh, kCmdEditFirstFile, kCmdEditSecondFile,
             kCmdApplyPatchToFirst, kCmdApplyPatchToSecond, kSeparator, kCmdGoTo, kCmdFindShift});
    // The map and the hex context are panes of the window, not ways of showing the lists: the drop-down
    // leaves them out, and the steps between discrepancies with them.
    QMenu& view = AddMenu(menuBar, "&View", kViewItems);
    view.addSeparator();
    view.addAction(Action(kCmdDifferenceMap));
    view.addAction(Action(kCmdHexContext));
    view.addSeparator();
    view.addAction(Action(kCmdNextDiscrepancy));
    view.addAction(Action(kCmdPrevDiscrepancy));
    AddMenu(menuBar, "&Help", {kCmdHelpTopics, kSeparator, kCmdHomePage, kCmdAppAbout});
}

void CCommandTable::BuildToolBar(QToolBar& toolBar)
{
    toolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar.setIconSize(QSize(42, 35));
    for (const int id : std::initializer_list<int>{kCmdOpenFirstFile, kCmdOpenSecondFile, kCmdCompare,
                                                   kSeparator, kCmdReset})
    {
        if (id == kSeparator)
            toolBar.addSeparator();
        else
            toolBar.addAction(Action(id));
    }
    // The window owns the popup as its parent; setting it as an action's menu does not hand it
    // over.
    m_pViewPopup = new QMenu(QStringLiteral("View"), &m_window);
    FillMenu(*m_pViewPopup, kViewItems);
    QAction* view = Action(kCmdShowingCodesMode);
    view->setMenu(m_pViewPopup);
    toolBar.addAction(view);
    // The button itself runs its own (empty) command; only its arrow opens the drop-down.
    if (auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(view)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    // All buttons as wide as the widest label needs, within 50 to 100 pixels.
    int width = 50;
    for (QAction* action : toolBar.actions())
        if (QWidget* button = toolBar.widgetForAction(action); button && !action->isSeparator())
            width = std::max(width, button->sizeHint().width());
    // A widest hint of 72 makes the buttons 72 wide, 40 leaves them at 50, and 130 is cut to 100.
    width = std::min(width, 100);
    // A second pass, since the common width is known only after all buttons are measured.
    // Separators have widgets too, and are skipped so that they stay narrow.
    for (QAction* action : toolBar.actions())
        if (QWidget* button = toolBar.widgetForAction(action); button && !action->isSeparator())
            button->setFixedWidth(width);
}

// Lets the command's update handler set its action. An unknown id or a command without an update
// handler is passed over, so its action keeps its state.
void CCommandTable::Update(int id)
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second.update)
        return;
    // Lives only for this call, so an update handler must not keep a reference to it.
    CCmdUI ui(*found->second.pAction);
    found->second.update(ui);
}

// Runs after input and before menus open, so update handlers should be quick and free of side
// effects.
void CCommandTable::UpdateAll()
{
    for (const auto& [id, command] : m_commands)
        Update(id);
}

void CCommandTable::RequestIdleUpdate()
{
    // A pending request is left alone; further ones before the timeout join it.
    if (!m_idleTimer.isActive())
        m_idleTimer.start();
}

void CCommandTable::OnIdle()
{
    // With no gate set the pass goes ahead. A pass the gate refuses is dropped, not postponed: the
    // next input or command asks for another.
    if (!m_fnIdleGate || m_fnIdleGate())
        UpdateAll();
}

bool CCommandTable::eventFilter(QObject* watched, QEvent* event)
{
    if (IsTextFieldEditingKey(watched, *event))
    {
        // Accepting a ShortcutOverride tells Qt to deliver the key to the field as an ordinary key
        // press instead of trying the shortcuts. Otherwise Ctrl+V in a field would run
        // kCmdRemoveCheck, and Ctrl+C would start a comparison.
        event->accept();
        // Ends the event here, so that the field's own handling cannot change the answer.
        return true;
    }
    // The filter sees an event before its receiver does, so the update is only requested: run at
    // once, it would show the state from before the input.
    if (IsInputEvent(event->type()))
        RequestIdleUpdate();
    return QObject::eventFilter(watched, event);
}
