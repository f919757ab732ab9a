#pragma once

// What corvale-scans calls itself at the start of its messages.
constexpr const char* kToolName = "corvale-scans";
// Its version, as --version and the files it writes for other systems say it.
constexpr const char* kToolVersion = "3.0";
