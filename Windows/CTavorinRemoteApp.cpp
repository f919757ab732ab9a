#include "Windows/CTavorinRemoteApp.h"

#include <optional>

#include "CrossPlatform/CFSCException.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPictures.h"
#include "Windows/CTavorinRemoteDlg.h"

CTavorinRemoteDlg* CTavorinRemoteApp::sMainWindow = nullptr;

CTavorinRemoteApp::CTavorinRemoteApp(int& ioArgc, char** ioArgv) : QApplication(ioArgc, ioArgv)
{
    setApplicationName(QStringLiteral("Corvale Remote"));
    setApplicationVersion(QStringLiteral("3.0"));
    // matches the installed corvale-remote.desktop, whose icon Wayland desktops show
    setDesktopFileName(QStringLiteral("corvale-remote"));
    setWindowIcon(CPictures::ProgramIcon());
}

int CTavorinRemoteApp::Run()
{
    return RunMainWindow();
}

int CTavorinRemoteApp::RunMainWindow(const std::function<void(CTavorinRemoteDlg&)>& inStarted)
{
    std::optional<CFSCException> failure;
    {
        CTavorinRemoteDlg window;
        sMainWindow = &window;
        window.RunGuarded([&window] { window.Initialise(); });
        if (!window.GetFailure())
        {
            if (inStarted)
                inStarted(window);
            window.exec();
        }
        failure = window.GetFailure();
        sMainWindow = nullptr;
        // leaving the scope closes the day's file: every scan is already on disk
    }
    if (!failure)
        return 0;
    CMessageBoxes::Warning(nullptr, QString::fromUtf8(failure->what()));
    return 1;
}

bool CTavorinRemoteApp::notify(QObject* inReceiver, QEvent* inEvent)
{
    // The window guards every operator action; this catches what escapes
    // anywhere else, so that it ends the run the same way.
    try
    {
        return QApplication::notify(inReceiver, inEvent);
    }
    catch (const CFSCException& failure)
    {
        if (sMainWindow != nullptr)
            sMainWindow->Fail(failure);
        return false;
    }
}
