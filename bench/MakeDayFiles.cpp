// Files for the whole-process figures:
//   corvale-bench-files FOLDER FUNCTION LINES
//       writes today's day's file of FUNCTION (library-circulation or
//       library-inventory) with LINES lines into FOLDER and prints its path;
//   corvale-bench-files --holdings FILE LINES
//       writes to FILE a CSV list of the holdings expected where a library
//       inventory file of LINES lines was scanned (missing, unexpected and
//       out-of-order holdings among them);
//   corvale-bench-files --preferences FUNCTION
//       writes the preferences file into the current directory: the default
//       folders under HOME, FUNCTION chosen in its first mode, the first-run
//       welcome already given.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "Windows/CPreferencesManager.h"
#include "bench/CDayFileMaker.h"

int main(int argc, char** argv)
{
    std::uint16_t function = kNone16;
    if (argc == 3 && std::strcmp(argv[1], "--preferences") == 0 &&
        CFunctionTable::FindByName(argv[2], function))
    {
        Preferences preferences;
        CPreferencesManager::SetDefaults(&preferences);
        preferences.isFirstRun = 0;
        preferences.lastFunction = function;
        preferences.lastMode = kModeCheckIn;
        CPreferencesManager::Save(&preferences);
        return 0;
    }
    const bool isHoldings = argc == 4 && std::strcmp(argv[1], "--holdings") == 0;
    if (argc != 4 || (!isHoldings && !CFunctionTable::FindByName(argv[2], function)))
    {
        std::fprintf(stderr, "usage: corvale-bench-files FOLDER FUNCTION LINES\n"
                             "       corvale-bench-files --holdings FILE LINES\n"
                             "       corvale-bench-files --preferences FUNCTION\n");
        return 2;
    }
    try
    {
        if (isHoldings)
        {
            CDayFileMaker::WriteFile(
                argv[2], CDayFileMaker::MakeHoldings(std::strtoul(argv[3], nullptr, 10)));
            return 0;
        }
        char name[kFileNameSize];
        CController::MakeFileName(CFunctionTable::Get(function).mFileNameBase, name);
        const std::string path = std::string(argv[1]) + "/" + name;
        CDayFileMaker::Counts counts;
        CDayFileMaker::WriteFile(
            path, CDayFileMaker::MakeLines(function, std::strtoul(argv[3], nullptr, 10), counts));
        std::printf("%s\n", path.c_str());
        return 0;
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "corvale-bench-files: %s\n", failure.what());
        return 1;
    }
}
