#include "Windows/CTavorinRemoteApp.h"

#include <optional>

#include <QEvent>
#include <QTimer>

#include "CrossPlatform/CFSCException.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CSingleInstance.h"
#include "Windows/CTavorinRemoteDlg.h"

namespace
{
// Start-up measurements (scripts/bench) set CORVALE_EXIT_WHEN_SHOWN: the run
// then ends as soon as the window has been painted for the first time, which
// is after its day's file has been re-read.
class CExitWhenShown : public QObject
{
public:
    explicit CExitWhenShown(CTavorinRemoteDlg& inWindow) : QObject(&inWindow), mWindow(inWindow)
    {
        inWindow.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override
    {
        if (inWatched == &mWindow && inEvent->type() == QEvent::Paint)
        {
            mWindow.removeEventFilter(this);
            QTimer::singleShot(0, &mWindow,
                               [this] { mWindow.done(CTavorinRemoteDlg::kResultExit); });
        }
        return false;
    }

private:
    CTavorinRemoteDlg& mWindow;
};
} // namespace

CTavorinRemoteDlg* CTavorinRemoteApp::sMainWindow = nullptr;

CTavorinRemoteApp::CTavorinRemoteApp(int& ioArgc, char** ioArgv) : QApplication(ioArgc, ioArgv)
{
    setApplicationName(QStringLiteral("Corvale Remote"));
    setApplicationVersion(QStringLiteral("3.0"));
    // matches the installed corvale-remote.desktop, whose icon Wayland desktops show
    setDesktopFileName(QStringLiteral("corvale-remote"));
}

int CTavorinRemoteApp::Run()
{
    // A second start brings the running window forward and ends.
    CSingleInstance instance;
    if (!instance.Claim())
        return 0;
    const bool exitWhenShown = qEnvironmentVariableIsSet("CORVALE_EXIT_WHEN_SHOWN");
    return RunMainWindow(
        [&instance, exitWhenShown](CTavorinRemoteDlg& inWindow)
        {
            instance.SetWindow(&inWindow);
            if (exitWhenShown)
                new CExitWhenShown(inWindow);
        });
}

int CTavorinRemoteApp::RunMainWindow(const std::function<void(CTavorinRemoteDlg&)>& inStarted)
{
    std::optional<CFSCException> failure;
    {
        CTavorinRemoteDlg window;
        sMainWindow = &window;
        // the boxes take the window's icon, drawn once for both
        setWindowIcon(window.windowIcon());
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
