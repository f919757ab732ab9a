/*
 * Opens the standard descriptors, then runs the application and returns its code.
 */
#include "CrossPlatform/CFSCPlatform.h"
#include "Windows/CTavorinRemoteApp.h"

int main(int argc, char** argv)
{
    CFSCPlatform::OpenStandardDescriptors();
    CTavorinRemoteApp application(argc, argv);
    return application.Run();
}
