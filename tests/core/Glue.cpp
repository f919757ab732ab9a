/*
 * Tests CMainWindowGlue through a CRecordingWindow, which logs each call that reaches it as a text
 * event such as "SetMode 2". The kRangeCases table drives two tests. In the first, every value
 * from 0 up to a call's highest one must pass through as an event. In the second, values above
 * that must throw CFSCException and leave the event log empty. The other tests cover the calls
 * without arguments, the cut-short-line question, reading back the mode and entry state, the
 * null-window constructor, and the recording window's own rule for when it accepts an entry state.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CRecordingWindow.h"

namespace
{

// One row per bounded glue call: the parameter name as it appears in the exception text, the
// highest accepted value, the event name the window logs, and the call itself.
struct RangeCase
{
    const char* mParameter;
    int mHighest;
    const char* mEvent;
    std::function<void(CMainWindowGlue&, std::uint16_t)> mCall;
};

// Example row: SetMode(2) logs "SetMode 2", while SetMode(3) must throw with a message beginning
// "inMode (3) is NOT in [0..2] (\"".
const RangeCase kRangeCases[] = {
    {"inMode", 2, "SetMode", [](CMainWindowGlue& g, std::uint16_t v) { g.SetMode(v); }},
    {"inEntryState", 1, "SetEntryState",
     [](CMainWindowGlue& g, std::uint16_t v) { g.SetEntryState(v); }},
    {"inMessage", 6, "Message", [](CMainWindowGlue& g, std::uint16_t v) { g.ShowMessage(v); }},
    {"inFileWarning", 1, "FileWarning",
     [](CMainWindowGlue& g, std::uint16_t v) { g.ShowFileWarning(v); }},
    {"inEntryWarning", 16, "EntryWarning",
     [](CMainWindowGlue& g, std::uint16_t v) { g.ShowEntryWarning(v); }},
};

TEST(Glue, ForwardsEveryValueWithinTheBounds)
{
    // 5, 6 and 7 of the entry warnings have no text and still pass.
    for (const RangeCase& range : kRangeCases)
    {
        // A fresh window per row, so the expected list holds only that row's calls, in ascending
        // order.
        CRecordingWindow window;
        std::vector<std::string> expected;
        for (int value = 0; value <= range.mHighest; ++value)
        {
            range.mCall(*window.GetGlue(), static_cast<std::uint16_t>(value));
            expected.push_back(std::string(range.mEvent) + " " + std::to_string(value));
        }
        EXPECT_EQ(window.Events(), expected) << range.mParameter;
    }
}

TEST(Glue, RefusesValuesBeyondTheBoundsWithoutReachingTheWindow)
{
    for (const RangeCase& range : kRangeCases)
    {
        // Tests the first value past the bound and the largest std::uint16_t value, so both the
        // edge and the far end are covered.
        for (const int value : {range.mHighest + 1, 65535})
        {
            SCOPED_TRACE(std::string(range.mParameter) + " " + std::to_string(value));
            CRecordingWindow window;
            try
            {
                range.mCall(*window.GetGlue(), static_cast<std::uint16_t>(value));
                // Reached only when the call returned instead of throwing.
                ADD_FAILURE() << "no failure";
            }
            catch (const CFSCException& exception)
            {
                // Only the start of the message is compared, because rfind(expected, 0) == 0 is a
                // prefix test. For inEntryWarning and 17 the expected prefix is "inEntryWarning
                // (17) is NOT in [0..16] (\"".
                const std::string expected = std::string(range.mParameter) + " (" +
                                             std::to_string(value) + ") is NOT in [0.." +
                                             std::to_string(range.mHighest) + "] (\"";
                EXPECT_EQ(std::string(exception.what()).rfind(expected, 0), 0u) << exception.what();
            }
            // Checked whether or not the call threw, which proves the bounds check runs before
            // anything reaches the window.
            EXPECT_TRUE(window.Events().empty()) << window.EventsText();
        }
    }
}

TEST(Glue, MessageSevenIsRefusedAlthoughTheWindowHasAnEntry7)
{
    CRecordingWindow window;
    // The Message row's bound is 6, so this constant must lie outside [0..6] for the glue to
    // refuse it.
    EXPECT_THROW(window.GetGlue()->ShowMessage(kMessageEraseConfirmFirst), CFSCException);
    EXPECT_TRUE(window.Events().empty());
}

TEST(Glue, ForwardsTheCallsWithoutArguments)
{
    CRecordingWindow window;
    CMainWindowGlue& glue = *window.GetGlue();
    glue.ClearFileWarning();
    glue.StartOver();
    glue.Beep();
    glue.ShowParseError(CParseException("Copy", "Patron", 3));
    EXPECT_EQ(window.Events(),
              (std::vector<std::string>{
                  "ClearFileWarning", "StartOver", "Beep",
                  "ParseError Expected to find a Copy, but found a Patron instead (Line 3)."}));
}

TEST(Glue, AsksAboutALineCutShortAndAnswersAsTheWindowDoes)
{
    CRecordingWindow window;
    CMainWindowGlue& glue = *window.GetGlue();
    // The window answers false until told otherwise; the event records the text and the number
    // passed.
    EXPECT_FALSE(glue.AskRemoveCutShortLine("3100000", 12));
    window.SetCutShortLineAnswer(true);
    // The empty text yields two spaces in the event, between the name and the 0.
    EXPECT_TRUE(glue.AskRemoveCutShortLine("", 0));
    // A null text throws before reaching the window, so only two events are expected below.
    EXPECT_THROW(glue.AskRemoveCutShortLine(nullptr, 0), CFSCException);
    EXPECT_EQ(window.Events(), (std::vector<std::string>{"AskRemoveCutShortLine 3100000 12",
                                                         "AskRemoveCutShortLine  0"}));
}

TEST(Glue, ReadsModeAndEntryStateFromTheWindow)
{
    CRecordingWindow window;
    // SetFunction sets the window's mode directly, and GetMode reads it back through the glue.
    window.SetFunction(kFunctionTextbookCirculation, kModeCheckOutAlternate);
    window.GetGlue()->SetEntryState(kEntryStateMaterial);
    EXPECT_EQ(window.GetGlue()->GetMode(), kModeCheckOutAlternate);
    EXPECT_EQ(window.GetGlue()->GetEntryState(), kEntryStateMaterial);
}

TEST(Glue, NeedsAWindow)
{
    try
    {
        // The constructor must refuse a null window with a message beginning "inWindow is NULL
        // (\"".
        CMainWindowGlue glue(nullptr);
        ADD_FAILURE() << "no failure";
    }
    catch (const CFSCException& exception)
    {
        EXPECT_EQ(std::string(exception.what()).rfind("inWindow is NULL (\"", 0), 0u)
            << exception.what();
    }
}

TEST(Glue, TheRecordingWindowTakesAnEntryStateOnlyWhereATargetIsScanned)
{
    struct Case
    {
        std::uint16_t mFunction;
        std::uint16_t mMode;
        bool mTaken;
    };
    // mTaken is true only for the check-out modes of the circulation rows; check-in, inventory and
    // scan-patrons rows keep the target state.
    const Case cases[] = {
        {kFunctionLibraryCirculation, kModeCheckIn, false},
        {kFunctionLibraryCirculation, kModeCheckOut, true},
        {kFunctionTextbookCirculation, kModeCheckOut, true},
        {kFunctionTextbookCirculation, kModeCheckOutAlternate, true},
        {kFunctionAssetCirculation, kModeCheckOutAlternate, true},
        {kFunctionAssetCirculation, kModeCheckIn, false},
        {kFunctionMediaCirculation, kModeCheckIn, false},
        {kFunctionLibraryInventory, kModeCheckOut, false},
        {kFunctionScanPatrons, kModeCheckIn, false},
    };
    for (const Case& testCase : cases)
    {
        CRecordingWindow window;
        window.SetFunction(testCase.mFunction, testCase.mMode);
        window.GetGlue()->SetEntryState(kEntryStateMaterial);
        EXPECT_EQ(window.GetEntryState(), testCase.mTaken ? kEntryStateMaterial : kEntryStateTarget)
            << "function " << testCase.mFunction << " mode " << testCase.mMode;
        // a mode change always starts at the target
        window.GetGlue()->SetMode(testCase.mMode == kModeCheckIn ? kModeCheckOut : kModeCheckIn);
        // Holds for every row, whatever the entry state was before the mode change.
        EXPECT_EQ(window.GetEntryState(), kEntryStateTarget);
    }
}

} // namespace
