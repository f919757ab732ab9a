// Whatever the operator does in a circulation function, the file that live
// scanning writes re-reads, in a fresh controller and window, into the same
// counters, the same thirteen display lines and the same target.
//
// Each sequence is drawn from its own seed; a failure names the seed and the
// inputs. CORVALE_PROPERTY_SEED replaces the first seed, to replay a failing
// sequence (it runs first) or to try others.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "support/CScanSession.h"

namespace
{

constexpr std::uint32_t kDefaultSeed = 20070305;
constexpr int kSequenceCount = 50;
constexpr int kMaxSequenceLength = 30;

const std::string kNew = "[New]";
const std::string kChoose = "[Choose]";
const std::string kModeButton = "[Mode ";

struct FunctionCase
{
    const char* mName;
    std::uint16_t mFunction;
};

void PrintTo(const FunctionCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

std::string Digits(std::mt19937& ioRandom, int inCount)
{
    std::string digits;
    for (int i = 0; i < inCount; ++i)
        digits += static_cast<char>('0' + ioRandom() % 10);
    return digits;
}

std::string AnyCase(std::mt19937& ioRandom, std::string inText)
{
    for (char& character : inText)
    {
        if (character >= 'A' && character <= 'Z' && ioRandom() % 2 == 0)
            character = static_cast<char>(character - 'A' + 'a');
    }
    return inText;
}

// One input: an entry (commands of every function in any letter case, P, T
// and X barcodes, plain numbers, long and empty entries) or a button.
std::string RandomInput(std::mt19937& ioRandom, std::uint16_t inModeCount)
{
    const int pick = static_cast<int>(ioRandom() % 100);
    if (pick < 20)
        return AnyCase(ioRandom, kCommandStrings[ioRandom() % kCommandCount]);
    if (pick < 45)
    {
        static const char kLetters[] = "PpTtXx";
        std::string barcode(1, kLetters[ioRandom() % 6]);
        barcode += std::string(ioRandom() % 4 == 0 ? ioRandom() % 3 : 0, ' ');
        // Now and then eight digits, which make it a plain barcode.
        return barcode + Digits(ioRandom, ioRandom() % 10 == 0 ? 8 : 1 + ioRandom() % 7);
    }
    if (pick < 65)
        return Digits(ioRandom, 1 + ioRandom() % 10);
    if (pick < 70)
    {
        std::string text;
        const int length = 15 + static_cast<int>(ioRandom() % 36);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>('A' + ioRandom() % 26);
        return text;
    }
    if (pick < 74)
    {
        const std::string command = kCommandStrings[ioRandom() % kCommandCount];
        return ioRandom() % 2 == 0 ? command + " " : " " + command;
    }
    if (pick < 78)
        return "";
    if (pick < 88)
        return kNew;
    if (pick < 96)
        return kModeButton + std::to_string(ioRandom() % inModeCount) + "]";
    return kChoose;
}

void Apply(CScanSession& ioSession, const std::string& inInput)
{
    if (inInput == kNew)
        ioSession.Window().StartOver();
    else if (inInput == kChoose)
        ioSession.Choose();
    else if (inInput.compare(0, kModeButton.size(), kModeButton) == 0)
        ioSession.Window().SetMode(
            static_cast<std::uint16_t>(std::stoi(inInput.substr(kModeButton.size()))));
    else
        ioSession.Controller().HandleEntry(inInput.c_str());
}

std::string Describe(std::uint32_t inSeed, std::uint16_t inMode,
                     const std::vector<std::string>& inInputs)
{
    std::string text =
        "seed " + std::to_string(inSeed) + ", mode " + std::to_string(inMode) + ", inputs:";
    for (const std::string& input : inInputs)
        text += " \"" + input + "\"";
    return text;
}

void CheckSequence(const FunctionCase& inCase, std::uint32_t inSeed)
{
    const std::uint16_t modeCount = CFunctionTable::Get(inCase.mFunction).GetModeCount();
    std::mt19937 random(inSeed);
    const auto mode = static_cast<std::uint16_t>(random() % modeCount);
    std::vector<std::string> inputs(random() % (kMaxSequenceLength + 1));
    for (std::string& input : inputs)
        input = RandomInput(random, modeCount);
    SCOPED_TRACE(Describe(inSeed, mode, inputs));

    CScanSession live(inCase.mFunction, mode);
    live.Choose();
    for (const std::string& input : inputs)
        Apply(live, input);
    ASSERT_EQ(live.Window().GetFileWarning(), kNone16) << live.Window().EventsText();
    ASSERT_EQ(live.Window().Count("Beep"), 0) << live.Window().EventsText();

    const std::int32_t primary = live.Controller().mPrimaryCount;
    const std::int32_t secondary = live.Controller().mSecondaryCount;
    const std::vector<std::string> lines = live.DisplayLines();
    const std::string target = live.Target();
    const std::string bytes = live.DayFileBytes();
    const std::uint16_t endMode = live.Window().GetMode();

    // Re-read as it stands, read-only: the very same state.
    auto checked = live.Sibling(endMode);
    EXPECT_TRUE(checked->ChooseToCheck()) << checked->Window().EventsText();
    EXPECT_EQ(checked->Controller().mPrimaryCount, primary);
    EXPECT_EQ(checked->Controller().mSecondaryCount, secondary);
    EXPECT_EQ(checked->DisplayLines(), lines);
    EXPECT_EQ(checked->Target(), target);

    // Chosen again in a fresh window: the same state, then the mode's command.
    live.Leave();
    auto reopened = live.Sibling(endMode);
    reopened->Choose();
    EXPECT_EQ(reopened->Window().GetFileWarning(), kNone16) << reopened->Window().EventsText();
    EXPECT_EQ(reopened->Controller().mPrimaryCount, primary);
    EXPECT_EQ(reopened->Controller().mSecondaryCount, secondary);
    EXPECT_EQ(reopened->Target(), target);

    CommandEntry command;
    reopened->Controller().GetCommand(endMode, command);
    char commandString[kEntryFieldSize];
    CController::GetCommandString(command.mCommand, commandString);
    EXPECT_EQ(reopened->DayFileBytes(), bytes + commandString + "\r\n");

    std::vector<std::string> shifted = reopened->DisplayLines();
    shifted.erase(shifted.begin());
    EXPECT_EQ(shifted, std::vector<std::string>(lines.begin(), lines.end() - 1));
}

class CirculationProperty : public testing::TestWithParam<FunctionCase>
{
};

TEST_P(CirculationProperty, LiveScanningReReadsTheSame)
{
    std::uint32_t seed = kDefaultSeed;
    if (const char* text = std::getenv("CORVALE_PROPERTY_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));

    for (int sequence = 0; sequence < kSequenceCount; ++sequence)
    {
        CheckSequence(GetParam(), seed + static_cast<std::uint32_t>(sequence));
        if (HasFailure())
            break; // the first failing seed is the one to replay
    }
}

INSTANTIATE_TEST_SUITE_P(Circulation, CirculationProperty,
                         testing::Values(FunctionCase{"Library", kFunctionLibraryCirculation},
                                         FunctionCase{"Textbook", kFunctionTextbookCirculation},
                                         FunctionCase{"Asset", kFunctionAssetCirculation},
                                         FunctionCase{"Media", kFunctionMediaCirculation}),
                         [](const testing::TestParamInfo<FunctionCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

} // namespace
