#pragma once

// The warning sound as the plug-in corvale-sound plays it. The plug-in holds
// all of the program's use of Qt Multimedia, whose libraries would otherwise
// be loaded before the window could start; it exports one function, named by
// kWarningSoundFactory, that makes the sound. The sound rings the bell itself
// where no audio output can play it.
class CWarningSoundOutput
{
public:
    virtual ~CWarningSoundOutput() = default;

    // Starts the warning without waiting for it.
    virtual void Play() = 0;
    // Sounds started on an output, and times the bell stood in.
    virtual int GetSoundCount() const = 0;
    virtual int GetBellCount() const = 0;
};

inline constexpr char kWarningSoundFactory[] = "CorvaleMakeWarningSound";
// The caller owns what it returns.
using WarningSoundFactory = CWarningSoundOutput* (*)();
