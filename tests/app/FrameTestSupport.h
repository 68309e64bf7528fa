#pragma once

// Shared pieces of the main-window tests: settings kept away from the user's, scripted file dialogs,
// message boxes answered from a script, and small files made by the test.

#include "app/CCommandTable.h"
#include "app/CGuiHost.h"
#include "app/CKivApp.h"
#include "app/CLamp.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/IFileDialogs.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>

// Call from init: a settings file of this test process alone (test programs may run side by side),
// emptied; the user's settings are never touched.
inline void UseEmptyTestSettings()
{
    static QTemporaryDir folder;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    CKivApp::InitSettingsAndResources();
    QSettings settings;
    settings.clear();
    settings.sync();
}

// File dialogs answered by the test: each call takes the next answer; an empty path, or no answer
// left, cancels.
class CScriptedDialogs : public IFileDialogs
{
public:
    std::deque<QString> openAnswers;
    std::deque<CSaveChoice> saveAnswers;
    QStringList openTitles;
    QStringList saveNames; // the name each save dialog proposed
    QStringList saveFilters;

    std::optional<QString> GetOpenFileName(QWidget*, const QString& title) override
    {
        openTitles.append(title);
        const QString path = openAnswers.empty() ? QString() : openAnswers.front();
        if (!openAnswers.empty())
            openAnswers.pop_front();
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
    std::optional<CSaveChoice> GetSaveFileName(QWidget*, const QString&, const QStringList& filters,
                                               const QString& name) override
    {
        saveNames.append(name);
        saveFilters = filters;
        const CSaveChoice choice = saveAnswers.empty() ? CSaveChoice{} : saveAnswers.front();
        if (!saveAnswers.empty())
            saveAnswers.pop_front();
        return choice.strPath.isEmpty() ? std::nullopt : std::optional<CSaveChoice>(choice);
    }
};

// Answers the frame's message boxes as they open: questions from the script (No when it runs out),
// every other box with OK. Records what each box showed and the lamp's state while it was up.
class CBoxAnswerer
{
public:
    struct CBox
    {
        QString strText;
        QString strCaption;
        QMessageBox::Icon icon;
        bool bYesNo;
        Qt::TextFormat format;
        ELamp nLamp;
    };

    std::deque<QMessageBox::StandardButton> answers;
    std::vector<CBox> boxes;
    // Called with the box's text just before it is answered; lets a test look at the window then.
    std::function<void(const QString&)> onBox;

    explicit CBoxAnswerer(CMainFrame& frame) : m_frame(frame)
    {
        frame.Host().SetMessageBoxObserver([this](QMessageBox& box, EMessage) { Answer(box); });
    }
    ~CBoxAnswerer() { m_frame.Host().SetMessageBoxObserver({}); }

    QStringList Texts() const
    {
        QStringList texts;
        for (const CBox& box : boxes)
            texts.append(box.strText);
        return texts;
    }

private:
    void Answer(QMessageBox& box)
    {
        const bool bYesNo = box.button(QMessageBox::Yes) != nullptr;
        boxes.push_back({box.text(), box.windowTitle(), box.icon(), bYesNo, box.textFormat(),
                         m_frame.StatusBar().Lamp().State()});
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        if (bYesNo)
        {
            answer = answers.empty() ? QMessageBox::No : answers.front();
            if (!answers.empty())
                answers.pop_front();
        }
        const QString text = box.text();
        QTimer::singleShot(0, &box,
                           [this, &box, answer, text]
                           {
                               if (onBox)
                                   onBox(text);
                               box.button(answer)->click();
                           });
    }

    CMainFrame& m_frame;
};

// size bytes 'A', but 'C' (one bit apart) at the given offsets.
inline QByteArray Differing(int size, std::initializer_list<int> offsets)
{
    QByteArray bytes(size, 'A');
    for (const int offset : offsets)
        bytes[offset] = 'C';
    return bytes;
}

// Writes bytes to name in dir and returns the path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(path));
    return path;
}

// A main window over empty settings, with scripted file dialogs and message boxes and a folder for the
// test's files. A test makes one in init (and waits for the window to show) and drops it in cleanup.
class CFrameFixture
{
public:
    CFrameFixture() : m_bSettings((UseEmptyTestSettings(), true))
    {
        frame.SetFileDialogs(&dialogs);
        frame.show();
    }

    QAction& Action(int id) { return *frame.Commands().Action(id); }
    // The command's action after an update pass.
    QAction& Updated(int id)
    {
        frame.Commands().UpdateAll();
        return Action(id);
    }
    bool IsEnabled(int id) { return Updated(id).isEnabled(); }
    // Chooses a command as a person would: only when the update pass left it enabled.
    void Choose(int id)
    {
        QVERIFY2(IsEnabled(id), qPrintable(Action(id).text()));
        Action(id).trigger();
    }
    // Writes the two files in the test's folder and opens them as a person would; their paths.
    QStringList OpenPair(const QString& firstName, const QByteArray& first, const QString& secondName,
                         const QByteArray& second)
    {
        const QStringList paths = {WriteFile(dir, firstName, first), WriteFile(dir, secondName, second)};
        dialogs.openAnswers.insert(dialogs.openAnswers.end(), paths.begin(), paths.end());
        Choose(kCmdOpenFirstFile);
        Choose(kCmdOpenSecondFile);
        return paths;
    }
    // The same, then Compare.
    void Compare(const QString& firstName, const QByteArray& first, const QString& secondName,
                 const QByteArray& second)
    {
        OpenPair(firstName, first, secondName, second);
        Choose(kCmdCompare);
    }

private:
    bool m_bSettings; // the settings are emptied before the window reads them

public:
    QTemporaryDir dir;
    CScriptedDialogs dialogs;
    CMainFrame frame;
    CBoxAnswerer boxes{frame};

    // Ticks a row of a list as its check box does; false when the list has none.
    bool Tick(ESide side, int row)
    {
        QAbstractItemModel& model = *frame.View(side).List().model();
        return model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
};
