// The tool's window: mode and entry state as the desktop window keeps them.
// Where the entry state applies is checked for every mode in gui/ModeAgreement.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CommandLine/CHeadlessWindow.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CTempFolder.h"

namespace
{

TEST(HeadlessWindowTest, SetModeAndStartOverDriveTheController)
{
    CTempFolder folder;
    // The window starts with the same function the controller is created for and with an initial
    // mode.
    CHeadlessWindow window(kFunctionTextbookCirculation, kModeCheckOut);
    std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(kFunctionTextbookCirculation, window.GetGlue());
    // Window and controller point at each other: the controller gets the window's glue and the
    // window gets the controller, before any file is opened.
    window.SetController(controller.get());
    controller->SetDataFolder((folder.Path() + "/").c_str());
    controller->OpenFile();
    char name[kFileNameSize];
    // The name fills a buffer of kFileNameSize and is joined to the temp folder so the file can be
    // read back directly.
    controller->GetFileName(name);
    const std::string file = folder.File(name);
    window.SetEntryState(kEntryStateMaterial);

    // Both the entry state and the file stay exactly as they were.
    window.SetMode(kModeCheckOut); // the same mode: nothing happens
    EXPECT_EQ(window.GetEntryState(), kEntryStateMaterial);
    EXPECT_EQ(CTempFolder::ReadFile(file), "%C125J\r\n");

    // StartOver moves the entry state back to target and appends one more command line.
    window.StartOver(); // as the New Patron button: the target ends in the file
    EXPECT_EQ(window.GetEntryState(), kEntryStateTarget);
    EXPECT_EQ(CTempFolder::ReadFile(file), "%C125J\r\n%C125J\r\n");

    window.SetEntryState(kEntryStateMaterial);
    // A real mode change made in the material state also returns the state to target and appends a
    // different command line.
    window.SetMode(kModeCheckOutAlternate);
    EXPECT_EQ(window.GetMode(), kModeCheckOutAlternate);
    EXPECT_EQ(window.GetEntryState(), kEntryStateTarget);
    EXPECT_EQ(CTempFolder::ReadFile(file), "%C125J\r\n%C125J\r\n%C124I\r\n");
}

TEST(HeadlessWindowTest, KeepsWarningsAndMessagesForTheTool)
{
    CHeadlessWindow window(kFunctionLibraryInventory, kModeCheckIn);

    window.GetGlue()->ShowEntryWarning(kEntryWarningCopy);
    window.GetGlue()->Beep();
    window.GetGlue()->ShowFileWarning(kFileWarningCorrupt);
    window.GetGlue()->ShowMessage(kMessageLocationMissing);

    EXPECT_EQ(window.GetEntryWarning(), kEntryWarningCopy);
    EXPECT_EQ(window.GetBeepCount(), 1);
    EXPECT_EQ(window.GetFileWarning(), kFileWarningCorrupt);
    // TakeMessages drains the queue, so the second call below comes back empty.
    const std::vector<CHeadlessWindow::Message> messages = window.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].mMessage, kMessageLocationMissing);
    EXPECT_EQ(messages[0].mText, kMessageTexts[kMessageLocationMissing]);
    EXPECT_TRUE(window.TakeMessages().empty());

    // After both clears, the beep count reads zero as well as the two warnings.
    window.ClearEntryWarning();
    window.GetGlue()->ClearFileWarning();
    EXPECT_EQ(window.GetEntryWarning(), kNone16);
    EXPECT_EQ(window.GetBeepCount(), 0);
    EXPECT_EQ(window.GetFileWarning(), kNone16);
}

} // namespace
