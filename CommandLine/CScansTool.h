#pragma once

#include <iosfwd>

/// The command-line companion: `check` re-reads scan files as the window
/// does when their function is chosen, `import` takes a batch of entries as
/// if each had been scanned into the window, `reconcile` sets a stock-taking
/// against the holdings expected, `export` writes scans as flat records,
/// `commands` the sheet of command barcodes to print.
/// Each verb is a class of its own; the tool finds the verb, parses its
/// options and runs it.
class CScansTool
{
public:
    /// Exit statuses.
    static constexpr int kExitOk = 0;
    static constexpr int kExitSomeRefused = 1; // check: a file is corrupt; reconcile: amiss
    static constexpr int kExitFailure = 2;     // usage, unreadable, nothing written

    /// Runs the command line; a failure to write the output to out is the
    /// command's failure (exit 2), whatever the command did.
    int Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);
    /// main's work: Run on the standard streams, whose output must also
    /// reach standard output as it closes.
    int Main(int argc, char** argv);

private:
    int RunCommand(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);
};
