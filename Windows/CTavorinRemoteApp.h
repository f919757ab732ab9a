#pragma once

#include <functional>

#include <QApplication>

class CTavorinRemoteDlg;

// Runs the main window for the life of the process. A failure that no
// operation catches ends the run; it is shown in a box and the program ends.
class CTavorinRemoteApp : public QApplication
{
    Q_OBJECT

public:
    CTavorinRemoteApp(int& ioArgc, char** ioArgv);

    // 0 after the operator ended the program, 1 after a failure.
    int Run();
    // The window's whole life: built, initialised, run, destroyed.
    // inStarted, if given, sees the initialised window before it runs.
    static int RunMainWindow(const std::function<void(CTavorinRemoteDlg&)>& inStarted = {});

    bool notify(QObject* inReceiver, QEvent* inEvent) override;

private:
    static CTavorinRemoteDlg* sMainWindow;
};
