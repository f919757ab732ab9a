#pragma once

// What corvale-scans calls itself at the start of its messages.
constexpr const char* kToolName = "corvale-scans";
