// A day's file whose last line a power failure cut short: what counts as
// that and nothing else, the repair on real files (the copy kept, the file
// cut back and re-read), the lock, and the question the window asks after
// the corrupt-file report, answered both ways.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CTornLineRepair.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CRecordingWindow.h"
#include "support/CScanSession.h"
#include "support/CTempFolder.h"

namespace
{

using Outcome = CTornLineRepair::Outcome;

// A sound circulation file: check-in, a scan, check-out and a patron. The repair cases count 2
// scans and 2 commands in it.
const std::string kCirculation = "%C127L\r\n200\r\n%C123H\r\nP12\r\n";
// A sound inventory file of two scans; the repair cases append a torn tail to it.
const std::string kInventory = "1001\r\n1002\r\n";
const std::string kPremature = "End of file reached prematurely.";

// The explicit length keeps embedded zero bytes; building a std::string from the literal alone
// would stop at the first zero.
std::string Bytes(const char* inBytes, std::size_t inLength)
{
    return std::string(inBytes, inLength);
}

// ---------------------------------------------------------------------------
// How a file ends

struct ShapeCase
{
    const char* mName;
    std::string mBytes;
    CTornLineRepair::Shape mShape;
    // The length of the whole lines in front of the cut line: for "a\r\n3100000" it is 3, the
    // length of "a\r\n".
    std::size_t mKept; // for kCutShort
};

TEST(TornLineRepair, OnlyWhatACutLeavesIsALastLineCutShort)
{
    const std::string fifty(50, '9');
    // The limits that follow from these cases: at most 50 characters and a CR, and trailing zeros
    // only after the text. A 51st character, a tab, a lone CR inside the line, a byte above 126 or
    // a character after zeros makes the shape kOther, so no repair is offered.
    const ShapeCase cases[] = {
        {"empty", "", CTornLineRepair::kEndsWhole, 0},
        {"whole lines", "a\r\nb\r\n", CTornLineRepair::kEndsWhole, 0},
        {"a lone LF at the end", "a\r\nb\n", CTornLineRepair::kEndsWhole, 0},
        {"characters", "a\r\n3100000", CTornLineRepair::kCutShort, 3},
        {"the only line", "3100000", CTornLineRepair::kCutShort, 0},
        {"a CR without its LF", "a\r\nbc\r", CTornLineRepair::kCutShort, 3},
        {"a torn sector's zeros", Bytes("a\r\nbc\0\0\0", 8), CTornLineRepair::kCutShort, 3},
        {"CR, then zeros", Bytes("a\r\nbc\r\0", 7), CTornLineRepair::kCutShort, 3},
        {"zeros alone", Bytes("a\r\n\0\0", 5), CTornLineRepair::kCutShort, 3},
        {"fifty characters", "a\r\n" + fifty, CTornLineRepair::kCutShort, 3},
        {"fifty characters and a CR", "a\r\n" + fifty + "\r", CTornLineRepair::kCutShort, 3},
        {"fifty-one characters", "a\r\n" + fifty + "9", CTornLineRepair::kOther, 0},
        {"longer than one write", Bytes("a\r\nbc\r\0\0\0\0", 10) + std::string(50, '\0'),
         CTornLineRepair::kOther, 0},
        {"a tab", "a\r\nb\tc", CTornLineRepair::kOther, 0},
        {"a character after zeros", Bytes("a\r\nb\0c", 6), CTornLineRepair::kOther, 0},
        {"a lone CR inside", "a\r\nb\rc", CTornLineRepair::kOther, 0},
        {"a byte above 126", "a\r\nb\xE9", CTornLineRepair::kOther, 0},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // 99 is a sentinel, so if Examine leaves kept unset for a cut-short file, the check below
        // fails.
        std::size_t kept = 99;
        EXPECT_EQ(CTornLineRepair::Examine(c.mBytes, kept), c.mShape);
        if (c.mShape == CTornLineRepair::kCutShort)
        {
            EXPECT_EQ(kept, c.mKept);
        }
    }
}

TEST(TornLineRepair, ShownAndReadable)
{
    const std::string torn = Bytes("31\r\0", 4);
    // Shown escapes the CR and the zero for display, while Readable drops them: "31\r\0" becomes
    // "31", and zeros alone become the empty string.
    EXPECT_EQ(CTornLineRepair::Shown(torn), "31\\r\\x00");
    EXPECT_EQ(CTornLineRepair::Readable(torn), "31");
    EXPECT_EQ(CTornLineRepair::Readable(Bytes("\0\0", 2)), "");
}

// ---------------------------------------------------------------------------
// The repair on real files

struct RepairCase
{
    const char* mName;
    std::uint16_t mFunction;
    std::string mBytes;
    Outcome mOutcome;
    // For a repaired case, the whole file afterwards; the removed tail is whatever follows it in
    // mBytes.
    std::string mKept; // repaired: the file afterwards
    std::int32_t mScans = 0;
    std::int32_t mCommands = 0;
    // Refused cases only require this text to appear somewhere in the report's problem.
    const char* mProblem = ""; // refused: a part of what is said
};

// "nothing before it" repairs the file down to empty with no scans kept. The two sound files come
// back as kSound. Any damage before the last line, whole or torn, refuses the repair and names
// that line.
const RepairCase kRepairCases[] = {
    {"a scan cut short", kFunctionLibraryCirculation, kCirculation + "3100000",
     CTornLineRepair::kRepaired, kCirculation, 2, 2},
    {"a command cut short", kFunctionLibraryCirculation, kCirculation + "%C12",
     CTornLineRepair::kRepaired, kCirculation, 2, 2},
    {"a whole command without its line end", kFunctionLibraryCirculation, kCirculation + "%C127L",
     CTornLineRepair::kRepaired, kCirculation, 2, 2},
    {"a line that would be valid", kFunctionLibraryInventory, kInventory + "1003",
     CTornLineRepair::kRepaired, kInventory, 2, 0},
    {"a line the grammar would refuse", kFunctionLibraryInventory, kInventory + "P1",
     CTornLineRepair::kRepaired, kInventory, 2, 0},
    {"a CR without its LF", kFunctionLibraryInventory, kInventory + "1003\r",
     CTornLineRepair::kRepaired, kInventory, 2, 0},
    {"a torn sector", kFunctionLibraryInventory, kInventory + Bytes("10\0\0\0\0", 6),
     CTornLineRepair::kRepaired, kInventory, 2, 0},
    {"a torn sector after the CR", kFunctionTextbookCirculation,
     "%C124I\r\nP5\r\nX1\r\n" + Bytes("X2\r\0", 4), CTornLineRepair::kRepaired,
     "%C124I\r\nP5\r\nX1\r\n", 2, 1},
    {"nothing before it", kFunctionScanPatrons, "P100", CTornLineRepair::kRepaired, "", 0, 0},
    {"an empty file", kFunctionLibraryInventory, "", CTornLineRepair::kSound, ""},
    {"a sound file", kFunctionLibraryCirculation, kCirculation, CTornLineRepair::kSound, ""},
    {"a bad line in the middle", kFunctionLibraryInventory, "1001\r\nP12\r\n1003\r\n10",
     CTornLineRepair::kRefused, "", 0, 0, "(Line 2)."},
    {"a bad line and a whole last line", kFunctionLibraryInventory, "1001\r\nP12\r\n1003\r\n",
     CTornLineRepair::kRefused, "", 0, 0, "(Line 2)."},
    {"a torn line that is not last", kFunctionLibraryInventory,
     "1001\r\n" + Bytes("10\0\0\r\n", 6) + "1003\r\n", CTornLineRepair::kRefused, "", 0, 0,
     "invalid characters (Line 2)."},
    {"an over-long last line", kFunctionLibraryInventory, kInventory + std::string(51, '9'),
     CTornLineRepair::kRefused, "", 0, 0, "maximum number of characters allowed (Line 3)."},
    {"a last line with a tab", kFunctionLibraryInventory, kInventory + "10\t3",
     CTornLineRepair::kRefused, "", 0, 0, "invalid characters (Line 3)."},
};

class Repair : public testing::TestWithParam<RepairCase>
{
};

// Makes gtest print a failing parameter by its case name in place of its raw bytes.
void PrintTo(const RepairCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

TEST_P(Repair, RemovesOnlyALastLineCutShortAndKeepsTheFileAsItWas)
{
    const RepairCase& c = GetParam();
    CScanSession session(c.mFunction, kModeCheckIn);
    session.WriteDayFile(c.mBytes);
    const std::string path = session.DayFilePath();
    const std::string copy = path + ".before-repair";
    CRecordingWindow window;
    window.SetFunction(c.mFunction, kModeCheckIn);
    std::unique_ptr<CController> repairer =
        CFunctionTable::CreateController(c.mFunction, window.GetGlue());
    window.SetController(repairer.get());

    // A dry run says the same and changes nothing.
    CTornLineRepair::Report report;
    // A dry run reports kWouldRepair in place of kRepaired and passes every other outcome through
    // unchanged.
    EXPECT_EQ(repairer->RepairFile(path.c_str(), true, report),
              c.mOutcome == CTornLineRepair::kRepaired ? CTornLineRepair::kWouldRepair
                                                       : c.mOutcome);
    EXPECT_EQ(session.DayFileBytes(), c.mBytes);
    // No copy is made on a dry run either.
    EXPECT_FALSE(CTempFolder::Exists(copy));

    const Outcome outcome = repairer->RepairFile(path.c_str(), false, report);
    EXPECT_EQ(outcome, c.mOutcome) << report.mProblem;
    // The glue hears nothing of it: the caller tells.
    EXPECT_TRUE(window.Events().empty()) << window.EventsText();
    window.SetController(nullptr);
    if (c.mOutcome != CTornLineRepair::kRepaired)
    {
        EXPECT_EQ(session.DayFileBytes(), c.mBytes);
        EXPECT_FALSE(CTempFolder::Exists(copy));
        EXPECT_NE(report.mProblem.find(c.mProblem), std::string::npos) << report.mProblem;
        return;
    }
    EXPECT_EQ(session.DayFileBytes(), c.mKept);
    // For "a scan cut short" the removed tail is "3100000", which is the original bytes after the
    // kept prefix.
    EXPECT_EQ(report.mRemoved, c.mBytes.substr(c.mKept.size()));
    EXPECT_EQ(report.mScansKept, c.mScans);
    EXPECT_EQ(report.mCommandsKept, c.mCommands);
    EXPECT_EQ(report.mCopyPath, copy);
    // byte for byte the file as it was
    EXPECT_EQ(CTempFolder::ReadFile(copy), c.mBytes);
    // and the file re-reads cleanly, with the counters of the lines kept
    EXPECT_TRUE(session.ChooseToCheck()) << session.LastMessage();
    EXPECT_EQ(session.Controller().mPrimaryCount, repairer->mPrimaryCount);
    EXPECT_EQ(session.Controller().mSecondaryCount, repairer->mSecondaryCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, Repair, testing::ValuesIn(kRepairCases),
                         [](const testing::TestParamInfo<RepairCase>& inInfo)
                         {
                             std::string name;
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so "a scan cut short" becomes "a_scan_cut_short".
                             for (const char* p = inInfo.param.mName; *p != '\0'; ++p)
                                 name +=
                                     (std::isalnum(static_cast<unsigned char>(*p)) != 0) ? *p : '_';
                             return name;
                         });

TEST(TornLineRepair, AnEarlierCopyIsNeverWrittenOver)
{
    CScanSession session(kFunctionLibraryInventory, kModeCheckIn);
    const std::string path = session.DayFilePath();
    const std::string first = path + ".before-repair";
    CTempFolder::WriteFile(first, "an earlier copy");
    session.WriteDayFile(kInventory + "10");
    session.Choose();

    CTornLineRepair::Report report;
    EXPECT_EQ(session.Controller().RepairFile(path.c_str(), true, report),
              CTornLineRepair::kWouldRepair);
    // The dry run already names the copy it would write: the first free name, ".2" here because
    // the plain name is taken.
    EXPECT_EQ(report.mCopyPath, first + ".2");
    EXPECT_EQ(session.Controller().RepairFile(path.c_str(), false, report),
              CTornLineRepair::kRepaired);
    EXPECT_EQ(report.mCopyPath, first + ".2");
    EXPECT_EQ(CTempFolder::ReadFile(first), "an earlier copy");
    EXPECT_EQ(CTempFolder::ReadFile(first + ".2"), kInventory + "10");

    // A later cut, a later copy.
    session.WriteDayFile(kInventory + "20");
    EXPECT_EQ(session.Controller().RepairFile(path.c_str(), false, report),
              CTornLineRepair::kRepaired);
    // The next repair takes ".3" and leaves ".2" as it was.
    EXPECT_EQ(report.mCopyPath, first + ".3");
    EXPECT_EQ(CTempFolder::ReadFile(first + ".2"), kInventory + "10");
}

TEST(TornLineRepair, AFileSomebodyHoldsIsRefusedAndLeftAsItIs)
{
    CScanSession session(kFunctionLibraryInventory, kModeCheckIn);
    const std::string torn = kInventory + "10";
    session.WriteDayFile(torn);
    const std::string path = session.DayFilePath();
    // as the window or an import holds it
    CFSCFile holder(path.c_str());
    // While this handle is open, the sibling session cannot open the day's file either.
    holder.Open();

    std::unique_ptr<CScanSession> other = session.Sibling(kModeCheckIn);
    other->Choose(); // refused: not opened
    CTornLineRepair::Report report;
    EXPECT_EQ(other->Controller().RepairFile(path.c_str(), false, report),
              CTornLineRepair::kRefused);
    EXPECT_NE(report.mProblem.find("in use by another program"), std::string::npos)
        << report.mProblem;
    EXPECT_EQ(session.DayFileBytes(), torn);
    EXPECT_FALSE(CTempFolder::Exists(path + ".before-repair"));

    // Once the handle is closed, the same repair succeeds.
    holder.Close();
    EXPECT_EQ(other->Controller().RepairFile(path.c_str(), false, report),
              CTornLineRepair::kRepaired);
}

// ---------------------------------------------------------------------------
// The window's question after the corrupt-file report

TEST(TornLineRepair, NoLeavesEverythingAsTheCorruptFileReportLeftIt)
{
    const std::string cases[] = {
        kCirculation + "3100000",
        // the CR's line is read (and shown) before the zero after it fails
        kCirculation + Bytes("31\r\0", 4),
    };
    for (const std::string& torn : cases)
    {
        SCOPED_TRACE(CTornLineRepair::Shown(torn));
        // What opening the file shows without any question: as it re-reads.
        CScanSession session(kFunctionLibraryCirculation, kModeCheckIn);
        session.WriteDayFile(torn);
        EXPECT_FALSE(session.ChooseToCheck());
        const std::vector<std::string> shown = session.DisplayLines();
        // The read-only view is recorded first, so the No path can be compared against it.
        session.Leave();

        session.Choose(); // the window answers No by default
        const std::vector<std::string>& events = session.Window().Events();
        ASSERT_GE(events.size(), 3u) << session.Window().EventsText();
        EXPECT_EQ(events[events.size() - 3], "FileWarning 1");
        EXPECT_EQ(events[events.size() - 2].rfind("ParseError ", 0), 0u);
        // The question carries the tail's readable text and the 2 scans of kCirculation, such as
        // "AskRemoveCutShortLine 31 2".
        const std::string asked = "AskRemoveCutShortLine " +
                                  CTornLineRepair::Readable(torn.substr(kCirculation.size())) +
                                  " 2";
        EXPECT_EQ(events.back(), asked);
        EXPECT_EQ(session.DayFileBytes(), torn);
        EXPECT_FALSE(session.Controller().IsFileOpen());
        EXPECT_EQ(session.Controller().mPrimaryCount, 0);
        EXPECT_EQ(session.Controller().mSecondaryCount, 0);
        EXPECT_EQ(session.DisplayLines(), shown);
        EXPECT_EQ(session.Window().GetFileWarning(), kFileWarningCorrupt);
        EXPECT_FALSE(CTempFolder::Exists(session.DayFilePath() + ".before-repair"));

        // Nor does the next scan go into it; it asks again.
        session.Window().ClearEvents();
        // The scan is refused and the question is asked exactly once more; the file is still not
        // written.
        EXPECT_FALSE(session.Controller().HandleEntry("1001"));
        EXPECT_EQ(session.Window().Count(asked), 1) << session.Window().EventsText();
        EXPECT_EQ(session.DayFileBytes(), torn);
    }
}

TEST(TornLineRepair, YesRemovesTheLineAndGoesOnWithTheScansBeforeIt)
{
    // Each case gives the kept lines, the torn tail, the question expected for it and one entry to
    // scan afterwards.
    const struct
    {
        std::uint16_t mFunction;
        std::uint16_t mMode;
        std::string mKept;
        std::string mTorn;
        std::string mAsked;
        const char* mNext;
    } cases[] = {
        {kFunctionLibraryCirculation, kModeCheckOut, kCirculation, "3100000",
         "AskRemoveCutShortLine 3100000 2", "P77"},
        {kFunctionLibraryInventory, kModeCheckIn, kInventory, Bytes("10\r\0", 4),
         "AskRemoveCutShortLine 10 2", "1003"},
        {kFunctionMediaCopies, kModeCheckIn, "", "7", "AskRemoveCutShortLine 7 0", "1003"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAsked);
        // What the lines kept show when their file is opened.
        CScanSession expected(c.mFunction, c.mMode);
        expected.WriteDayFile(c.mKept);
        expected.Choose();

        CScanSession session(c.mFunction, c.mMode);
        session.WriteDayFile(c.mKept + c.mTorn);
        session.Window().SetCutShortLineAnswer(true);
        session.Choose();

        EXPECT_EQ(session.Window().Count(c.mAsked), 1) << session.Window().EventsText();
        EXPECT_TRUE(session.Controller().IsFileOpen());
        EXPECT_EQ(session.Window().GetFileWarning(), kNone16);
        EXPECT_EQ(session.DayFileBytes(), expected.DayFileBytes());
        EXPECT_EQ(session.Controller().mPrimaryCount, expected.Controller().mPrimaryCount);
        EXPECT_EQ(session.Controller().mSecondaryCount, expected.Controller().mSecondaryCount);
        EXPECT_EQ(session.DisplayLines(), expected.DisplayLines());
        EXPECT_EQ(session.Target(), expected.Target());
        // The copy holds the whole original, torn tail included.
        EXPECT_EQ(CTempFolder::ReadFile(session.DayFilePath() + ".before-repair"),
                  c.mKept + c.mTorn);

        // and the next scan goes on at its end
        EXPECT_TRUE(session.Controller().HandleEntry(c.mNext));
        EXPECT_TRUE(expected.Controller().HandleEntry(c.mNext));
        EXPECT_EQ(session.DayFileBytes(), expected.DayFileBytes());
    }
}

TEST(TornLineRepair, OtherDamageAsksNothing)
{
    CScanSession session(kFunctionLibraryInventory, kModeCheckIn);
    const std::string bytes = "1001\r\nP12\r\n10";
    session.WriteDayFile(bytes);
    session.Window().SetCutShortLineAnswer(true);
    session.Choose();
    EXPECT_EQ(session.Window().Count("FileWarning 1"), 1);
    for (const std::string& event : session.Window().Events())
        EXPECT_EQ(event.rfind("AskRemoveCutShortLine", 0), std::string::npos) << event;
    EXPECT_EQ(session.DayFileBytes(), bytes);
    EXPECT_FALSE(session.Controller().IsFileOpen());
}

TEST(TornLineRepair, TheQuestionNamesTheLineAndTheScansBeforeIt)
{
    // The number of scans is part of the text. One scan reads "the 1 scan". An empty line drops
    // the quoted text, and zero scans are described as "holds no scans".
    EXPECT_EQ(CutShortLineQuestion("3100000", 12),
              "The last line of the data file, \"3100000\", was cut short.  It was never "
              "recorded as a scan; a power failure while it was being written may have left "
              "it.\r\nDo you want to remove it and go on with the 12 scans before it?");
    EXPECT_NE(CutShortLineQuestion("7", 1).find("the 1 scan before it?"), std::string::npos);
    EXPECT_NE(CutShortLineQuestion("", 0).find("The last line of the data file was cut short."),
              std::string::npos);
    EXPECT_NE(CutShortLineQuestion("", 0).find("holds no scans"), std::string::npos);
}

} // namespace
