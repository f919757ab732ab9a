#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CController;
class CTempFolder;
struct Preferences;

// What every fuzzer shares: one temporary folder for the whole run (HOME and
// the data folder), the date pinned, no syncing, the decoding of
// the input's leading bytes, and a check that aborts with a message, so that
// libFuzzer keeps the input that broke a promise.
class CFuzzStation
{
public:
    // A controller's visible state: what the window shows after a reading.
    struct State
    {
        std::int32_t mPrimary = 0;
        std::int32_t mSecondary = 0;
        std::vector<std::string> mLines; // the thirteen display lines, newest first
        std::string mTarget;             // circulation functions only

        bool operator==(const State& inOther) const = default;
    };

    static CFuzzStation& Get();

    // The data folder, with its final separator.
    std::string Folder() const;
    std::string DayFilePath(std::uint16_t inFunction) const;
    // Gives the file at inPath exactly these bytes.
    static void WriteFile(const std::string& inPath, const std::uint8_t* inBytes,
                          std::size_t inSize);
    void WriteDayFile(std::uint16_t inFunction, const std::uint8_t* inBytes,
                      std::size_t inSize) const;
    std::string ReadDayFile(std::uint16_t inFunction) const;
    void RemoveDayFile(std::uint16_t inFunction) const;

    // The function and mode that an input's first two bytes select.
    static std::uint16_t FunctionFrom(std::uint8_t inByte);
    static std::uint16_t ModeFrom(std::uint16_t inFunction, std::uint8_t inByte);
    static bool IsCirculation(std::uint16_t inFunction);

    static State StateOf(const CController& inController);
    // The preferences file's first 16384 bytes for a record, little-endian.
    static std::string PreferencesLayout(const Preferences& inRecord);
    static std::string Describe(const State& inState);

    // Prints inWhat (and inDetail) and aborts when inCondition is false.
    static void Require(bool inCondition, const char* inWhat, const std::string& inDetail = "");

private:
    CFuzzStation();

    std::unique_ptr<CTempFolder> mFolder;
};
