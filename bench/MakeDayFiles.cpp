// corvale-bench-files FOLDER FUNCTION LINES: writes today's day's file of
// FUNCTION (library-circulation or library-inventory) with LINES lines into
// FOLDER and prints its path.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "bench/CDayFileMaker.h"

int main(int argc, char** argv)
{
    std::uint16_t function = kNone16;
    if (argc != 4 || !CFunctionTable::FindByName(argv[2], function))
    {
        std::fprintf(stderr, "usage: corvale-bench-files FOLDER FUNCTION LINES\n");
        return 2;
    }
    try
    {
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
