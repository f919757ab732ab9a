/*
 * Lets the operator pick the four data folders, one row per folder kind. Each folder is shown
 * read-only and can be changed only through the folder chooser. The constructor loads the
 * preferences into a private copy, replaces folders that no longer exist by the default, and fills
 * the fields. Each Change button edits one slot of that copy through BrowseForFolder. Save writes
 * the copy back only if it was loaded, closes the dialog, and, when the current function's row was
 * touched, tells the main window that the data location changed. Geometry is given in dialog units
 * and mapped to pixels by the main window.
 */
#include "Windows/CFileLocationsDlg.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CDayFileLocator.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CTavorinRemoteDlg.h"

namespace
{
// Size of the dialog's client area, in dialog units.
constexpr int kLocationsWidth = 309;
constexpr int kLocationsHeight = 138;

// A rectangle in dialog units: left, top, width and height.
struct CRect16
{
    std::int16_t mX;
    std::int16_t mY;
    std::int16_t mWidth;
    std::int16_t mHeight;
};

// One row per folder kind, in the order of the kinds.
struct CFolderRow
{
    std::uint16_t mFolderKind;
    const char* mLabel;
    CRect16 mLabelRect;
    CRect16 mFieldRect;
    CRect16 mButtonRect;
    const char* mBrowseTitle;
    const char* mName; // object names: <name>Label, <name>Folder, <name>Change
};

// GetRow indexes this table by folder kind, so its entries must stay in the order of the kind
// constants.
constexpr CFolderRow kFolderRows[kFolderKindCount] = {
    {kFolderKindCirculation,
     "Circulation:",
     {18, 13, 67, 8},
     {89, 11, 149, 12},
     {247, 10, 50, 12},
     "Choose the Circulation data folder...",
     "circulation"},
    {kFolderKindInventory,
     "Inventory:",
     {16, 32, 67, 8},
     {89, 30, 149, 12},
     {248, 30, 50, 12},
     "Choose the Inventory data folder...",
     "inventory"},
    {kFolderKindCopies,
     "Copies/Items:",
     {14, 51, 69, 8},
     {89, 49, 149, 12},
     {248, 49, 50, 12},
     "Choose the Copies/Items data folder...",
     "copies"},
    {kFolderKindPatrons,
     "Patrons:",
     {15, 71, 71, 8},
     {90, 69, 149, 12},
     {248, 69, 50, 12},
     "Choose the Patrons data folder...",
     "patrons"},
};

constexpr const char* kLocationsTitle = "File Locations";
constexpr const char* kChangeText = "Change";
constexpr CRect16 kCancelRect = {185, 108, 50, 14};
constexpr CRect16 kSaveRect = {245, 108, 50, 14};

constexpr const char* kFolderTooDeepText =
    "The chosen folder cannot hold the data files because its path is too long.\n"
    "Please choose a folder with a shorter path.";

const CFolderRow& GetRow(std::uint16_t inFolderKind)
{
    // Asserts that the kind is a valid index before the array is read.
    FSC_ASSERT_IN_RANGE(inFolderKind, 0, kFolderKindCount - 1);
    return kFolderRows[inFolderKind];
}

QString FolderText(const char* inFolder)
{
    // Reads up to the first NUL or kPathSize - 1 bytes, whichever comes first, and then decodes
    // them with the platform's file-name encoding.
    return QFile::decodeName(
        QByteArray(inFolder, static_cast<qsizetype>(strnlen(inFolder, kPathSize - 1))));
}
} // namespace

CFileLocationsDlg::CFileLocationsDlg(CTavorinRemoteDlg* inMainWindow)
    : QDialog(inMainWindow), mMainWindow(inMainWindow), mPreferences{}
{
    FSC_ASSERT_NOT_NULL(inMainWindow);
    // Without a controller, the current kind stays Circulation.
    if (CController* controller = mMainWindow->GetController())
        mCurrentFolderKind = controller->GetFolderKind();

    // The controls must exist first, because ShowFolder below fills the fields that CreateControls
    // makes.
    CreateControls();

    // Creates the default data folder that missing folders are replaced with.
    CFSCPlatform::CreateDefaultDataFolder();
    // OnSave checks mIsLoaded to decide whether the copy is written back.
    mIsLoaded = CPreferencesManager::Load(&mPreferences);
    // A single message covers the case, however many rows were replaced.
    if (!ValidateFolders())
        mMainWindow->ShowMessage(kMessageLocationsMissing);

    for (std::uint16_t kind = 0; kind < kFolderKindCount; ++kind)
        ShowFolder(kind);
}

void CFileLocationsDlg::CreateControls()
{
    setObjectName(QStringLiteral("fileLocationsDialog"));
    setWindowTitle(QString::fromLatin1(kLocationsTitle));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The 309 by 138 dialog-unit size is mapped through the main window, so the dialog scales with
    // its font.
    setFixedSize(mMainWindow->MapDialogRect(0, 0, kLocationsWidth, kLocationsHeight).size());

    const auto place = [this](QWidget* inWidget, const CRect16& inRect)
    {
        inWidget->setGeometry(
            mMainWindow->MapDialogRect(inRect.mX, inRect.mY, inRect.mWidth, inRect.mHeight));
    };

    for (const CFolderRow& row : kFolderRows)
    {
        const QString name = QString::fromLatin1(row.mName);

        auto* label = new QLabel(QString::fromLatin1(row.mLabel), this);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(label, row.mLabelRect);

        // Folders are chosen, never typed; the field can still be selected and copied.
        auto* field = new QLineEdit(this);
        field->setObjectName(name + QStringLiteral("Folder"));
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::ClickFocus);
        // chopped(1) drops the label's colon, so "Patrons:" is read out as "Patrons data folder".
        field->setAccessibleName(QString::fromLatin1(row.mLabel).chopped(1) +
                                 QStringLiteral(" data folder"));
        label->setBuddy(field);
        place(field, row.mFieldRect);
        mFolderFields[row.mFolderKind] = field;

        auto* button = new QPushButton(QString::fromLatin1(kChangeText), this);
        button->setObjectName(name + QStringLiteral("Change"));
        // Enter on a Change button with the focus presses it; Save is the
        // default while no other button has the focus.
        button->setAutoDefault(true);
        place(button, row.mButtonRect);
        mChangeButtons[row.mFolderKind] = button;
        const std::uint16_t kind = row.mFolderKind;
        // The kind is captured by value, so each button reports its own row.
        connect(button, &QPushButton::clicked, this, [this, kind] { OnChange(kind); });
    }

    mCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    mCancelButton->setObjectName(QStringLiteral("cancelButton"));
    mCancelButton->setAutoDefault(true);
    place(mCancelButton, kCancelRect);
    connect(mCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    mSaveButton = new QPushButton(QStringLiteral("Save"), this);
    mSaveButton->setObjectName(QStringLiteral("saveButton"));
    mSaveButton->setAutoDefault(true);
    mSaveButton->setDefault(true);
    place(mSaveButton, kSaveRect);
    connect(mSaveButton, &QPushButton::clicked, this, [this] { OnSave(); });

    // Tab order follows the template: the four Change buttons, Cancel, Save.
    for (std::size_t i = 1; i < mChangeButtons.size(); ++i)
        setTabOrder(mChangeButtons[i - 1], mChangeButtons[i]);
    setTabOrder(mChangeButtons.back(), mCancelButton);
    setTabOrder(mCancelButton, mSaveButton);
    // Initial focus on Save lets Enter accept the dialog at once.
    mSaveButton->setFocus();
}

bool CFileLocationsDlg::ValidateFolders()
{
    bool allExist = true;
    for (std::uint16_t kind = 0; kind < kFolderKindCount; ++kind)
    {
        // Edited in place: the replacements go only into the dialog's copy of the preferences.
        char* folder = mPreferences.dataFolder[kind];
        // A slot without its terminator is taken as its first 1023 characters.
        folder[kPathSize - 1] = '\0';
        if (CFSCFile(folder).Exists())
            continue;
        // The whole slot is cleared before the default is written, so no bytes of the old path
        // remain after the default's terminator.
        std::memset(folder, 0, kPathSize);
        CFSCPlatform::GetDefaultDataFolder(folder, kPathSize);
        allExist = false;
    }
    return allExist;
}

std::size_t CFileLocationsDlg::GetMaxFolderLength()
{
    // The limit depends only on the longest day's file name, so it is the same for every folder
    // kind.
    return CDayFileLocator::GetMaxFolderLength(CDayFileLocator::GetLongestNameLength());
}

bool CFileLocationsDlg::BrowseForFolder(QWidget* inOwner, const QString& inTitle, char* outFolder,
                                        const char* inInitialFolder)
{
    FSC_ASSERT_NOT_NULL(outFolder);
    FSC_ASSERT_NOT_NULL(inInitialFolder);
    const std::optional<QString> chosen =
        CMessageBoxes::ChooseFolder(inOwner, inTitle, FolderText(inInitialFolder));
    // On cancel or an empty choice, outFolder is left untouched.
    if (!chosen || chosen->isEmpty())
        return false;

    QByteArray folder = QFile::encodeName(*chosen);
    // The trailing "/" lets a file name be appended directly: "/home/lib" becomes "/home/lib/".
    if (!folder.endsWith('/'))
        folder.append('/');
    // A folder that cannot hold the day's files is not stored: cut short, it
    // would name another folder.
    if (CDayFileLocator::IsTooDeep(folder.constData(), CDayFileLocator::GetLongestNameLength()))
    {
        CMessageBoxes::Warning(inOwner, QString::fromLatin1(kFolderTooDeepText));
        return false;
    }
    // Clears all kPathSize bytes, then copies with snprintf, which stops at kPathSize - 1
    // characters and always writes a terminator.
    std::memset(outFolder, 0, kPathSize);
    std::snprintf(outFolder, kPathSize, "%s", folder.constData());
    return true;
}

QLineEdit* CFileLocationsDlg::GetFolderField(std::uint16_t inFolderKind) const
{
    // Called only for its range assertion.
    GetRow(inFolderKind);
    return mFolderFields[inFolderKind];
}

QPushButton* CFileLocationsDlg::GetChangeButton(std::uint16_t inFolderKind) const
{
    GetRow(inFolderKind);
    return mChangeButtons[inFolderKind];
}

void CFileLocationsDlg::ShowFolder(std::uint16_t inFolderKind)
{
    QLineEdit* field = GetFolderField(inFolderKind);
    field->setText(FolderText(mPreferences.dataFolder[inFolderKind]));
    // With the cursor at 0, a long path shows its start rather than its end.
    field->setCursorPosition(0);
}

void CFileLocationsDlg::OnChange(std::uint16_t inFolderKind)
{
    const CFolderRow& row = GetRow(inFolderKind);
    // Set before the chooser opens, whatever the operator does there.
    if (inFolderKind == mCurrentFolderKind)
        mCurrentFolderChanged = true;

    // The chooser opens at the row's folder; at the default one when it is gone.
    char initialFolder[kPathSize] = {};
    // The work is done on a copy, so the stored slot changes only when a folder is accepted.
    std::memcpy(initialFolder, mPreferences.dataFolder[inFolderKind], kPathSize);
    initialFolder[kPathSize - 1] = '\0';
    if (!CFSCFile(initialFolder).Exists())
    {
        std::memset(initialFolder, 0, sizeof initialFolder);
        CFSCPlatform::GetDefaultDataFolder(initialFolder, sizeof initialFolder);
    }
    char chosen[kPathSize] = {};
    if (BrowseForFolder(this, QString::fromLatin1(row.mBrowseTitle), chosen, initialFolder))
        std::memcpy(mPreferences.dataFolder[inFolderKind], chosen, kPathSize);
    // The field is refreshed whether or not a folder was chosen.
    ShowFolder(inFolderKind);
}

void CFileLocationsDlg::OnSave()
{
    // Without loaded preferences nothing is written, but the dialog still closes and the change is
    // still reported.
    if (mIsLoaded)
        CPreferencesManager::Save(&mPreferences);
    // accept comes first, so the dialog is already closed when the main window handles the new
    // location.
    accept();
    // This is true after any Change press on the current kind's row, even when the same folder was
    // kept.
    if (mCurrentFolderChanged)
    {
        // Runs inside this dialog's own event loop: a failure ends the
        // window's run as any other operator action's does.
        CTavorinRemoteDlg* window = mMainWindow;
        // The lambda captures the window pointer, not this, so the call does not reach back into
        // the dialog.
        window->RunGuarded([window] { window->DataLocationChanged(); });
    }
}
