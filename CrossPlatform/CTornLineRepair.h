#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CFSCFile;

/// The one repair of a day's file: a last line cut short, as a power failure
/// leaves it while a scan is being written. Every line is written with its
/// CR LF in one write and acknowledged only once it is on the device, so a
/// last line without its line end (or with a CR and no LF, or ending in the
/// zeros of a torn sector) was never recorded. Only that line goes: the file
/// as it was is kept beside it first, then the file is cut back to its last
/// line end. The grammar of the lines before it is the controller's
/// (CController::RepairFile); this class knows the bytes.
class CTornLineRepair
{
public:
    /// How a file ends.
    enum Shape
    {
        kEndsWhole, // empty, or its last line has its line end
        kCutShort,  // a last line that can be a scan's line cut short
        kOther,     // a last line no cut can leave (too long, other bytes)
    };

    /// What a repair found, or did.
    enum Outcome
    {
        kSound,       // the file re-reads cleanly: nothing to do
        kWouldRepair, // a dry run: the repair would be made
        kRepaired,
        kRefused, // other damage, or held by another program: nothing changed
        kFailed,  // the file could not be read, or the repair not made
    };

    struct Report
    {
        Outcome mOutcome = kFailed;
        /// Why it was refused or failed, for the operator.
        std::string mProblem;
        /// The bytes of the cut-short line, as they are in the file.
        std::string mRemoved;
        /// The lines before it, by kind: scans, and circulation commands.
        std::int32_t mScansKept = 0;
        std::int32_t mCommandsKept = 0;
        /// Where the file as it was is kept (repaired), or would be (dry run).
        std::string mCopyPath;
    };

    /// Named after the file: "LibraryCirculation2007-03-05.txt.before-repair",
    /// then ".before-repair.2" and on. No day's file name, and no pattern
    /// like "*2007-03-05.txt", takes it in.
    static constexpr const char* kCopySuffix = ".before-repair";

    /// How inContents end; for kCutShort outKept is the length up to and
    /// with the last line end.
    static Shape Examine(std::string_view inContents, std::size_t& outKept);

    /// The first name of kCopySuffix beside inPath that is free.
    static std::string FreeCopyName(const char* inPath);

    /// Keeps inContents (the whole file, as read) in a new file beside
    /// ioFile, on the device with its name, then cuts ioFile (open, locked)
    /// back to inKept bytes. Returns the copy's path. A failure raises: before
    /// the cut the file is as it was and a copy begun is removed; a failed cut
    /// leaves it as it was or cut.
    static std::string CopyAndCut(CFSCFile& ioFile, std::string_view inContents,
                                  std::size_t inKept);

    /// The bytes for a message: printable characters as they are, a CR as
    /// "\r" and any other byte as "\xNN" (a torn sector's zeros as "\x00").
    static std::string Shown(std::string_view inBytes);
    /// The readable text of a cut-short line: its characters before a CR or
    /// the zeros.
    static std::string Readable(std::string_view inBytes);
};
