#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"

class CTavorinRemoteDlg;
class QLineEdit;
class QPushButton;

// File Locations: the four data folders, one per folder kind, chosen with the
// folder chooser (never typed). Edits a private copy of the preferences and
// writes it back only on Save; a change of the current function's folder then
// makes the main window reopen the day's file there.
class CFileLocationsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CFileLocationsDlg(CTavorinRemoteDlg* inMainWindow);

    // Replaces every stored folder that no longer exists by the default data
    // folder, in the copy only; false when one was replaced.
    bool ValidateFolders();

    // The folder chooser, starting in inInitialFolder. The chosen folder ends
    // with "/" in outFolder (kPathSize characters). A folder too deep to hold
    // the day's files is refused with a message. True when one was chosen.
    static bool BrowseForFolder(QWidget* inOwner, const QString& inTitle, char* outFolder,
                                const char* inInitialFolder);

    // The longest folder, with its separator, that leaves room for the longest
    // day's file name within a path of kPathSize - 1 characters.
    static std::size_t GetMaxFolderLength();

    QLineEdit* GetFolderField(std::uint16_t inFolderKind) const;
    QPushButton* GetChangeButton(std::uint16_t inFolderKind) const;
    QPushButton* GetSaveButton() const { return mSaveButton; }
    QPushButton* GetCancelButton() const { return mCancelButton; }

private:
    void CreateControls();
    void ShowFolder(std::uint16_t inFolderKind);
    void OnChange(std::uint16_t inFolderKind);
    void OnSave();

    std::array<QLineEdit*, kFolderKindCount> mFolderFields{};
    std::array<QPushButton*, kFolderKindCount> mChangeButtons{};
    QPushButton* mSaveButton = nullptr;
    QPushButton* mCancelButton = nullptr;
    CTavorinRemoteDlg* mMainWindow;
    std::uint16_t mCurrentFolderKind = kFolderKindCirculation;
    bool mCurrentFolderChanged = false;
    // False when another program held the preferences: nothing is saved.
    bool mIsLoaded = false;
    Preferences mPreferences;
};
