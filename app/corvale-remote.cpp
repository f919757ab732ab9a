#include "Windows/CTavorinRemoteApp.h"
#include "CrossPlatform/CFSCPlatform.h"

int main(int argc, char** argv)
{
    CFSCPlatform::OpenStandardDescriptors();
    CTavorinRemoteApp application(argc, argv);
    return application.Run();
}
