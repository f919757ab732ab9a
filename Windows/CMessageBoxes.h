#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QMessageBox>
#include <QString>

#include "Windows/CModalScanGuard.h"

class QDialog;
class QPrinter;
class QFileDialog;
class QWidget;

// Every modal box and dialog of the program runs through here, so that tests
// can answer them ahead of time and see what the operator would have seen,
// and so that no scan typed into one answers it (CModalScanGuard).
class CMessageBoxes
{
public:
    // Answers
    static constexpr std::uint16_t kAnswerOk = 0;
    static constexpr std::uint16_t kAnswerYes = 1;
    static constexpr std::uint16_t kAnswerNo = 2;
    static constexpr std::uint16_t kAnswerCancel = 3;

    // Kinds of what was shown
    static constexpr std::uint16_t kKindWarning = 0;
    static constexpr std::uint16_t kKindQuestion = 1;
    static constexpr std::uint16_t kKindInformation = 2;
    static constexpr std::uint16_t kKindFolder = 3;
    static constexpr std::uint16_t kKindDialog = 4;
    static constexpr std::uint16_t kKindFile = 5;
    static constexpr std::uint16_t kKindSaveFile = 6;
    static constexpr std::uint16_t kKindPrint = 7;
    static constexpr std::uint16_t kKindOpenFolder = 8; // no answer: the desktop opens it

    struct Shown
    {
        std::uint16_t mKind;
        QString mCaption;
        QString mText; // as the program gave it; for a dialog, its labels' texts
        QMessageBox::Icon mIcon;
        std::uint16_t mDefaultAnswer; // the button that Enter would press
        std::uint16_t mAnswer;
        int mSounds; // warning sounds while it was up, its own included
    };

    // Exclamation icon, caption "Corvale Remote", OK.
    static void Warning(QWidget* inParent, const QString& inText);
    // Exclamation icon, Yes and No with No as the default; kAnswerYes or kAnswerNo.
    static std::uint16_t Question(QWidget* inParent, const QString& inCaption,
                                  const QString& inText);
    // Information icon, OK.
    static void Information(QWidget* inParent, const QString& inCaption, const QString& inText);
    // A file-system folder, or nothing when cancelled. The path comes back as
    // the chooser gives it (no separator appended). Keys at scanner speed in
    // the chooser, or in a box it opens, choose nothing and sound the warning.
    static std::optional<QString> ChooseFolder(QWidget* inParent, const QString& inTitle,
                                               const QString& inStartFolder);
    // A file to read, or to write (the chooser asks before one is replaced),
    // or nothing when cancelled. inFilter as QFileDialog takes it.
    static std::optional<QString> ChooseFile(QWidget* inParent, const QString& inTitle,
                                             const QString& inStart, const QString& inFilter);
    static std::optional<QString> ChooseSaveFile(QWidget* inParent, const QString& inTitle,
                                                 const QString& inStart, const QString& inFilter);
    // The system's print dialog on ioPrinter; true when the operator prints.
    static bool Print(QWidget* inParent, QPrinter& ioPrinter);
    // Has the desktop's file manager open inFolder; false when it cannot.
    static bool OpenFolder(const QString& inFolder);
    // Runs a dialog modally; its result (QDialog::Accepted or Rejected). A
    // scan typed into it, or into a box it opens, answers nothing and sounds
    // the warning; with kOperatorOnly its fields take the operator's own keys.
    static int Run(QDialog& inDialog,
                   CModalScanGuard::ETyping inTyping = CModalScanGuard::ETyping::kNone);

    // The warning sound of the boxes with the exclamation icon and of scans
    // typed into a box or dialog; the bell when none is set.
    static void SetWarningSound(std::function<void()> inSound);
    static void SoundWarning();

    // For tests. While testing, nothing is shown: each box takes the next
    // queued answer, or its default (OK, No, cancelled, Rejected) when none
    // is queued, and everything is recorded.
    static void SetTesting(bool inTesting);
    static bool IsTesting();
    static void SetNextAnswers(std::initializer_list<std::uint16_t> inAnswers);
    // The next folder chooser picks inFolder.
    static void SetNextFolder(const QString& inFolder);
    // The next file chooser, to read or to write, picks inPath.
    static void SetNextFile(const QString& inPath);
    // The next print dialog is handed the printer: inHandler sets it up (an
    // output file) and answers whether to print.
    static void SetNextPrintHandler(std::function<bool(QPrinter&)> inHandler);
    // The next folder chooser is shown for real; inHandler runs once it is up
    // (it may type into it) and must see that it is answered.
    static void SetNextFolderHandler(std::function<void(QFileDialog&)> inHandler);
    // The next dialog is handed to inHandler (it may fill in and press
    // buttons) instead of running; its answer is the dialog's result.
    static void SetNextDialogHandler(std::function<int(QDialog&)> inHandler);
    // The next message box is shown for real; inHandler runs once it is up
    // (it may type into it) and must see that it is answered.
    static void SetNextBoxHandler(std::function<void(QMessageBox&)> inHandler);
    static const std::vector<Shown>& GetShown();
    // Forgets what was shown and drops unused answers.
    static void Reset();
};
