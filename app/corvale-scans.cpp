#include <iostream>

#include "CommandLine/CScansTool.h"
#include "CrossPlatform/CFSCPlatform.h"

int main(int argc, char** argv)
{
    CFSCPlatform::OpenStandardDescriptors();
    CScansTool tool;
    return tool.Run(argc, argv, std::cin, std::cout, std::cerr);
}
