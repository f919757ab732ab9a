#include <iostream>

#include "CommandLine/CScansTool.h"

int main(int argc, char** argv)
{
    CScansTool tool;
    return tool.Run(argc, argv, std::cin, std::cout, std::cerr);
}
