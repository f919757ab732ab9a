#pragma once

#include <cstdint>

#include "CrossPlatform/FSCTypes.h"

class CController;

/// The window's function, mode and entry state, with the rules every window
/// keeps them by: a function is chosen with a mode and starts at the target;
/// another mode goes back to the target and has the controller write its
/// command; the entry state changes only where the mode has a target field;
/// starting over has the controller apply the mode again. Each window owns
/// one and adds only what it shows or logs.
class CWindowState
{
public:
    std::uint16_t GetFunction() const { return mFunction; }
    std::uint16_t GetMode() const { return mMode; }
    std::uint16_t GetEntryState() const { return mEntryState; }

    /// The controller that a mode change and starting over drive; null for
    /// none. Not owned.
    void SetController(CController* inController) { mController = inController; }

    /// Choosing a function: function and mode stored, entry state back to
    /// target. Calls nothing.
    void Start(std::uint16_t inFunction, std::uint16_t inMode);
    /// Another mode: stored, entry state back to target, then the controller
    /// writes the mode's command. False, and nothing changes, for the current
    /// mode. inShow (the window's presentation of the new mode) runs before
    /// the controller is called.
    template <class TShow> bool SetMode(std::uint16_t inMode, TShow&& inShow)
    {
        if (!ChangeMode(inMode))
            return false;
        inShow();
        RecordModeCommand();
        return true;
    }
    bool SetMode(std::uint16_t inMode)
    {
        return SetMode(inMode, [] {});
    }
    /// Whether the mode has a second field, for the material after the target
    /// (before any function is chosen, every entry state is taken).
    bool HasTargetField() const;
    /// The entry state, where it applies; false when nothing changed.
    bool SetEntryState(std::uint16_t inEntryState);
    /// Starting over: the controller applies the mode again, which ends a
    /// target in the file and in the window.
    void StartOver();

private:
    bool ChangeMode(std::uint16_t inMode);
    void RecordModeCommand();

    CController* mController = nullptr;
    std::uint16_t mFunction = kNone16;
    std::uint16_t mMode = kModeCheckIn;
    std::uint16_t mEntryState = kEntryStateTarget;
};
