// Help > Check Scanner on a real X server: the scanner check sent as the
// keys a scanner set to the US layout presses, under the desktop's US layout
// and then under a French one (setxkbmap). Run by sheet.sh with DISPLAY set;
// exits 0 when the US keys match and the French layout is told apart.

#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStringList>

#include "Sheet/CCommandSheet.h"
#include "Windows/CScannerCheckDlg.h"

namespace
{

// The US layout's keys (evdev key codes, as xdotool takes them) of each
// character the scanner check may hold, with Shift where it is needed.
struct Key
{
    char mCharacter;
    const char* mKeys;
};

const Key kUsKeys[] = {
    {'0', "19"}, {'1', "10"},       {'2', "11"}, {'3', "12"},       {'4', "13"}, {'5', "14"},
    {'6', "15"}, {'7', "16"},       {'8', "17"}, {'9', "18"},       {'-', "20"}, {'.', "60"},
    {'/', "61"}, {'%', "shift+14"}, {'a', "38"}, {'A', "shift+38"}, {'m', "58"}, {'M', "shift+58"},
    {'q', "24"}, {'Q', "shift+24"}, {'w', "25"}, {'W', "shift+25"}, {'y', "29"}, {'Y', "shift+29"},
    {'z', "52"}, {'Z', "shift+52"},
};

bool Run(const QString& inProgram, const QStringList& inArguments)
{
    QProcess process;
    process.start(inProgram, inArguments);
    // keep the window's events flowing while the keys arrive
    QElapsedTimer waited;
    waited.start();
    while (!process.waitForFinished(10))
    {
        QApplication::processEvents();
        if (waited.elapsed() > 20000)
            return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void Settle(int inMilliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < inMilliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList keys;
    for (const char c : std::string(CCommandSheet::kScannerCheckText))
    {
        const char* found = nullptr;
        for (const Key& key : kUsKeys)
        {
            if (key.mCharacter == c)
                found = key.mKeys;
        }
        if (found == nullptr)
        {
            std::fprintf(stderr, "FAIL: no US key for '%c'\n", c);
            return 1;
        }
        keys << QString::fromLatin1(found);
    }
    keys << QStringLiteral("Return");

    CScannerCheckDlg dialog;
    dialog.show();
    dialog.activateWindow();
    dialog.GetField()->setFocus();
    Settle(1000);
    int failures = 0;
    for (const auto& [layout, matches] : {std::pair{"us", true}, {"fr", false}, {"us", true}})
    {
        if (!Run(QStringLiteral("setxkbmap"), {QString::fromLatin1(layout)}))
        {
            std::fprintf(stderr, "FAIL: setxkbmap %s\n", layout);
            return 1;
        }
        Settle(500);
        if (!Run(QStringLiteral("xdotool"),
                 QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                             QStringLiteral("15")} +
                     keys))
        {
            std::fprintf(stderr, "FAIL: xdotool did not type\n");
            return 1;
        }
        Settle(500);
        const QString verdict = dialog.GetVerdict();
        const bool told = matches ? verdict.contains(QStringLiteral("arrived exactly"))
                                  : verdict.contains(QStringLiteral("differs")) &&
                                        verdict.contains(QStringLiteral("keyboard layout"));
        std::printf("%s: %s\n", layout, qPrintable(verdict));
        if (!told)
        {
            std::fprintf(stderr, "FAIL: under the %s layout the check was not told right\n",
                         layout);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
