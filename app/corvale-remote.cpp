#include "Windows/CTavorinRemoteApp.h"

int main(int argc, char** argv)
{
    CTavorinRemoteApp application(argc, argv);
    return application.Run();
}
