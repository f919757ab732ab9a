/*
 * Hands the arguments to the scans tool and returns its result.
 */
#include "CommandLine/CScansTool.h"

int main(int argc, char** argv)
{
    CScansTool tool;
    return tool.Main(argc, argv);
}
