/*
 * Runs the scanning window. The builder lays out the controls; FindNamedControls picks out the
 * ones the window uses, and ConnectControls routes every button, mode choice and menu action
 * through RunGuarded. SetFunction swaps in a controller from CFunctionTable, and mState tracks
 * function, mode and entry state. After each change the window copies the controller's previous
 * scans, counters and file name into its labels, and stores the function and mode in the
 * preferences when they can be loaded. RunGuarded and Fail turn the first escaping exception into
 * a single stored failure that ends the window's run.
 */
#include "Windows/CTavorinRemoteDlg.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CAboutDlg.h"
#include "Windows/CAccessibility.h"
#include "Windows/CCommandSheetDlg.h"
#include "Windows/CFileLocationsDlg.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPictures.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CScannerCheckDlg.h"
#include "Windows/CStockTakingDlg.h"
#include "Windows/CWarningSound.h"

namespace
{
// Size of the buffer a counter is formatted into; snprintf cuts longer text at 63 characters.
constexpr std::size_t kCounterTextSize = 64;

constexpr const char* kWelcomeCaption = "Welcome to Corvale Remote";
constexpr const char* kWelcomeText =
    "Please take this time to set up the initial locations to use for your data files.";
constexpr const char* kEraseScansCaption = "Erase Scans";

// One of the dialogs the menu opens, run to its end.
template <class Dialog>
void RunDialog(QWidget* inParent,
               CModalScanGuard::ETyping inTyping = CModalScanGuard::ETyping::kNone)
{
    // Built on the stack with the window as parent, run through CMessageBoxes with the given
    // typing rule, and destroyed on return.
    Dialog dialog(inParent);
    CMessageBoxes::Run(dialog, inTyping);
}

} // namespace

CTavorinRemoteDlg::CTavorinRemoteDlg(QWidget* inParent)
    : QDialog(inParent), mGlue(std::make_unique<CMainWindowGlue>(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The font is fitted first because the builder is created with the resulting font().
    CMainDialogBuilder::FitFontToScreen(this);
    mBuilder = std::make_unique<CMainDialogBuilder>(font());
    mBuilder->Build(this);
    // This must follow Build, since it looks up the controls Build created; ShowPicture and
    // ConnectControls below use them.
    FindNamedControls();
    ShowPicture(CWindowResources::GetUIState(kUIStateLibraryCheckIn).mCells[0].mResource);
    ConnectControls();
    mWarningSound = new CWarningSound(this);
    // The message boxes play the window's sound through this callback; the destructor clears it so
    // no box calls a destroyed window.
    CMessageBoxes::SetWarningSound([this] { mWarningSound->Play(); });
    mScanKeyRouter = new CScanKeyRouter(*this, *this);
    setWindowIcon(CPictures::ProgramIcon());
    ApplyColorSet(kColorSetCheckIn);
}

CTavorinRemoteDlg::~CTavorinRemoteDlg()
{
    CMessageBoxes::SetWarningSound({});
}

// Each static_cast takes the control under that id to be of that type; nothing here checks the
// type or null.
void CTavorinRemoteDlg::FindNamedControls()
{
    mModeButtons = mBuilder->GetModeButtons();
    mPreviousScans = mBuilder->GetPreviousScans();
    mPicture = static_cast<QLabel*>(GetControl(kIdPicture));
    mFirstPrompt = static_cast<QLabel*>(GetControl(kIdFirstPrompt));
    mSecondPrompt = static_cast<QLabel*>(GetControl(kIdSecondPrompt));
    mFirstEntry = static_cast<CScanEntryEdit*>(GetControl(kIdFirstEntry));
    mSecondEntry = static_cast<CScanEntryEdit*>(GetControl(kIdSecondEntry));
    mNewButton = static_cast<QPushButton*>(GetControl(kIdNewButton));
    mEntryWarningIcon = static_cast<QLabel*>(GetControl(kIdEntryWarningIcon));
    mEntryWarningText = static_cast<QLabel*>(GetControl(kIdEntryWarningText));
    mDataFileName = static_cast<QLabel*>(GetControl(kIdDataFileName));
    mFileWarningIcon = static_cast<QLabel*>(GetControl(kIdFileWarningIcon));
    mFileWarningText = static_cast<QLabel*>(GetControl(kIdFileWarningText));
    mPrimaryCounter = static_cast<QLabel*>(GetControl(kIdPrimaryCounter));
    mSecondaryCounter = static_cast<QLabel*>(GetControl(kIdSecondaryCounter));
    mHiddenButton = static_cast<QPushButton*>(GetControl(kIdHiddenButton));
}

void CTavorinRemoteDlg::ConnectControls()
{
    // The button's id in the group is taken as the mode and narrowed to 16 bits; SetMode asserts
    // it is 0 to 2.
    connect(mModeButtons, &QButtonGroup::idClicked, this,
            [this](int inMode)
            { RunGuarded([this, inMode] { SetMode(static_cast<std::uint16_t>(inMode)); }); });
    connect(mNewButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { StartOver(); }); });
    connect(mHiddenButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { OnEnter(); }); });
    // Each lambda keeps only the entry's pointer, so that entry must outlive the action's
    // connection.
    for (const CMainDialogBuilder::MenuAction& item : mBuilder->GetMenuActions())
    {
        const CMenuEntry* command = item.mEntry;
        connect(item.mAction, &QAction::triggered, this,
                [this, command] { RunGuarded([this, command] { OnCommand(*command); }); });
    }
}

void CTavorinRemoteDlg::Initialise()
{
    // Loaded once to decide the welcome; Initialise loads again after it, because the welcome and
    // the locations dialog may have changed what is stored.
    Preferences preferences;
    // Preferences another program holds are no first run: the defaults
    // standing in for them are neither greeted nor saved.
    if (CPreferencesManager::Load(&preferences) && preferences.isFirstRun != 0)
        RunFirstRunWelcome(preferences);

    // Both fields hold at most kMaxEntryLength characters (CScanEntryEdit).
    CPreferencesManager::Load(&preferences);
    // A stored function or mode out of range fails the run through SetFunction's asserts.
    SetFunction(preferences.lastFunction, preferences.lastMode);
    ClearEntryWarning();
}

void CTavorinRemoteDlg::RunFirstRunWelcome(Preferences& ioPreferences)
{
    // The flag is saved before the box is shown, so the welcome is not repeated even if the run
    // ends inside it or inside the locations dialog.
    ioPreferences.isFirstRun = 0;
    CPreferencesManager::Save(&ioPreferences);
    CMessageBoxes::Information(this, QString::fromLatin1(kWelcomeCaption),
                               QString::fromLatin1(kWelcomeText));
    // No controller exists yet: Save only stores the folders.
    OnFileLocations();
}

void CTavorinRemoteDlg::SetFunction(std::uint16_t inFunction, std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    FSC_ASSERT_IN_RANGE(inMode, 0, 2);
    // The current function again keeps its controller, file and mode.
    if (inFunction != mState.GetFunction())
    {
        mState.Start(inFunction, inMode);
        // The state lets go of the controller before it is destroyed, so mState never holds a
        // pointer to a freed controller.
        mState.SetController(nullptr);
        mController.reset();

        // The new layout is applied while no controller exists, so ShowCounters fills both
        // counters with 0.
        SetUIState(GetFunctionUIState());

        mController = CFunctionTable::CreateController(inFunction, mGlue.get());
        FSC_ASSERT_NOT_NULL(mController.get());
        mState.SetController(mController.get());
        UpdateDataFileName();
        // No box of the new function's opening shows the old one's scans.
        UpdatePreviousScans();
        UpdateCounters();
        // Opening may show boxes; the refresh just before it already shows the new function's
        // empty view.
        mController->OpenFile();
        UpdateDataFileName(); // its path is known once opened
        UpdatePreviousScans();
        UpdateCounters();
    }
    // Reached even when the function is unchanged; when Load fails the stored choice is left
    // alone.
    Preferences preferences;
    if (!CPreferencesManager::Load(&preferences))
        return;
    preferences.lastFunction = mState.GetFunction();
    preferences.lastMode = mState.GetMode();
    CPreferencesManager::Save(&preferences);
}

void CTavorinRemoteDlg::SetMode(std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inMode, 0, 2);
    FSC_ASSERT_IN_RANGE(mState.GetFunction(), 0, kFunctionCount - 1);
    FSC_ASSERT_NOT_NULL(mController.get());
    // mState decides whether ShowMode is called; on false the scans and counters are not
    // refreshed.
    if (!mState.SetMode(inMode, [this] { ShowMode(); }))
        return;
    UpdatePreviousScans();
    UpdateCounters();
}

// Stores the mode first, then changes the layout only for functions with more than one mode.
void CTavorinRemoteDlg::ShowMode()
{
    Preferences preferences;
    if (CPreferencesManager::Load(&preferences))
    {
        preferences.lastMode = mState.GetMode();
        CPreferencesManager::Save(&preferences);
    }
    // Only the functions with modes show another layout per mode.
    if (CFunctionTable::Get(mState.GetFunction()).GetModeCount() > 1)
        SetUIState(GetFunctionUIState());
}

// kNone16 means there is no layout for this function and mode; FSC_FAIL then fails with an
// invalid-mode error.
std::uint16_t CTavorinRemoteDlg::GetFunctionUIState() const
{
    const std::uint16_t uiState =
        CWindowResources::GetFunctionUIState(mState.GetFunction(), mState.GetMode());
    if (uiState == kNone16)
        FSC_FAIL(libraryMaterialCirculationInvalidMode);
    return uiState;
}

// Entry state 0 uses the first field; kEntryStateMaterial enables only the second field and the
// New button, and that field is emptied and focused.
void CTavorinRemoteDlg::SetEntryState(std::uint16_t inEntryState)
{
    FSC_ASSERT_IN_RANGE(inEntryState, 0, 1);
    FSC_ASSERT_IN_RANGE(mState.GetFunction(), 0, kFunctionCount - 1);
    FSC_ASSERT_IN_RANGE(mState.GetMode(), 0, 2);
    if (!mState.SetEntryState(inEntryState))
        return;
    const bool material = inEntryState == kEntryStateMaterial;
    mFirstPrompt->setEnabled(!material);
    mFirstEntry->setEnabled(!material);
    mSecondPrompt->setEnabled(material);
    mSecondEntry->setEnabled(material);
    mNewButton->setEnabled(material);
    SetActiveEntryField(material ? mSecondEntry : mFirstEntry);
}

// The order matters: layout first, then the picture if its cell is visible, counters, cleared
// warning and colours. The window is repainted at once, and the first field is made active.
void CTavorinRemoteDlg::SetUIState(std::uint16_t inUIState)
{
    FSC_ASSERT_IN_RANGE(inUIState, 0, kUIStateCount - 1);
    mUIState = inUIState;
    mBuilder->ApplyUIState(mUIState);
    const CUIState& state = CWindowResources::GetUIState(mUIState);
    if (CMainDialogBuilder::CellOf(state, kIdPicture).mVisible)
        ShowPicture(CMainDialogBuilder::CellOf(state, kIdPicture).mResource);
    ShowCounters();
    ClearEntryWarning();
    SelectColorSet(mUIState);
    repaint();
    SetActiveEntryField(mFirstEntry);
}

// The picture is drawn at the label's current size and the screen's pixel ratio. Screen readers
// get "heading: line", and the bitmap id is kept as a property.
void CTavorinRemoteDlg::ShowPicture(std::uint16_t inBitmap)
{
    const CPictureInfo& picture = CWindowResources::GetPicture(inBitmap);
    mPicture->setPixmap(
        CPictures::DrawStatePicture(picture, mPicture->size(), devicePixelRatioF()));
    mPicture->setAccessibleName(QStringLiteral("%1: %2").arg(QString::fromLatin1(picture.mHeading),
                                                             QString::fromLatin1(picture.mLine)));
    mPicture->setProperty("bitmap", inBitmap);
}

// An out-of-range state is ignored here, whereas SetUIState asserts on it.
void CTavorinRemoteDlg::SelectColorSet(std::uint16_t inUIState)
{
    if (inUIState >= kUIStateCount)
        return;
    ApplyColorSet(CWindowResources::GetUIStateColorSet(inUIState));
}

void CTavorinRemoteDlg::ApplyColorSet(std::uint16_t inColorSet)
{
    mBuilder->ApplyColorSet(inColorSet, mStripeColor, mPaleStripeColor);
}

void CTavorinRemoteDlg::ClearEntryWarning()
{
    // Cleared before every entry: a warning that is not shown needs no repaint,
    // which a fast scanner would otherwise wait for at every scan.
    if (mEntryWarningText->text().isEmpty() && mEntryWarningIcon->isHidden())
        return;
    mEntryWarningText->clear();
    mEntryWarningIcon->hide();
    mEntryWarningText->repaint();
}

// A null field leaves the active field unchanged; otherwise the field is emptied and takes focus.
void CTavorinRemoteDlg::SetActiveEntryField(CScanEntryEdit* inField)
{
    if (inField == nullptr)
        return;
    mActiveEntryField = inField;
    mActiveEntryField->Empty();
    mActiveEntryField->setFocus(Qt::OtherFocusReason);
}

void CTavorinRemoteDlg::ShowEntryWarning(std::uint16_t inEntryWarning)
{
    FSC_ASSERT_IN_RANGE(inEntryWarning, 0, kEntryWarningCount - 1);
    ShowEntryWarningText(kEntryWarningTexts[inEntryWarning]);
}

// Each entry warning plays the sound, is repainted at once rather than at the next event cycle,
// and is announced to screen readers.
void CTavorinRemoteDlg::ShowEntryWarningText(const char* inText)
{
    Beep();
    mEntryWarningText->setText(QString::fromLatin1(inText));
    mEntryWarningIcon->show();
    mEntryWarningIcon->repaint();
    mEntryWarningText->repaint();
    CAccessibility::Announce(mEntryWarningText);
}

void CTavorinRemoteDlg::ShowFileWarning(std::uint16_t inFileWarning)
{
    FSC_ASSERT_IN_RANGE(inFileWarning, 0, kFileWarningCount - 1);
    mFileWarningText->setText(QString::fromLatin1(kFileWarningTexts[inFileWarning]));
    mFileWarningIcon->show();
    mFileWarningIcon->repaint();
    mFileWarningText->repaint();
    CAccessibility::Announce(mFileWarningText);
}

void CTavorinRemoteDlg::ClearFileWarning()
{
    // Cleared at every recorded entry: as the entry warning above.
    if (mFileWarningText->text().isEmpty() && mFileWarningIcon->isHidden())
        return;
    mFileWarningText->clear();
    mFileWarningIcon->hide();
    mFileWarningText->repaint();
}

// WithDetail appends inDetail, such as a path or a system reason, to the fixed message text.
void CTavorinRemoteDlg::ShowMessage(std::uint16_t inMessage, const char* inDetail)
{
    FSC_ASSERT_IN_RANGE(inMessage, 0, kMessageCount - 1);
    // paths and the system's reasons may be UTF-8; the texts are ASCII
    CMessageBoxes::Warning(this, QString::fromUtf8(WithDetail(kMessageTexts[inMessage], inDetail)));
}

void CTavorinRemoteDlg::ShowParseError(const CParseException& inException, const char* inDetail)
{
    CMessageBoxes::Warning(this, QString::fromUtf8(WithDetail(inException.what(), inDetail)));
}

// Only a Yes answer removes the line; any other answer keeps it.
bool CTavorinRemoteDlg::AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept)
{
    // a question of the data file's messages: their caption and icon, No first
    return CMessageBoxes::Question(
               this, QString::fromLatin1(kProgramTitle),
               QString::fromLatin1(CutShortLineQuestion(inLine, inScansKept).c_str())) ==
           CMessageBoxes::kAnswerYes;
}

// Both fields and the warning are cleared before mState starts over, and the lists and counters
// are then redrawn from the controller.
void CTavorinRemoteDlg::StartOver()
{
    mFirstEntry->Empty();
    mSecondEntry->Empty();
    ClearEntryWarning();
    FSC_ASSERT_NOT_NULL(mController.get());
    mState.StartOver();
    UpdatePreviousScans();
    UpdateCounters();
}

void CTavorinRemoteDlg::Beep()
{
    // mBeepCount counts every warning sound played through Beep.
    ++mBeepCount;
    mWarningSound->Play();
}

void CTavorinRemoteDlg::UpdatePreviousScans()
{
    FSC_ASSERT_NOT_NULL(mController.get());
    // Lines go one-for-one into mPreviousScans, so the controller must return no more lines than
    // there are labels; labels past the last line keep their text.
    const auto lines = mController->GetPreviousScans();
    for (std::size_t i = 0; i < lines.size(); ++i)
        mPreviousScans[i]->setText(
            QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size())));
}

// Format 0 leaves the counter blank. Otherwise the resource string is a printf format for the
// count: with a format "%d scans" and a count of 12, the label reads "12 scans".
void CTavorinRemoteDlg::FormatCounter(QLabel* inCounter, std::uint16_t inFormat,
                                      std::int32_t inCount)
{
    char text[kCounterTextSize] = {};
    if (inFormat != 0)
        std::snprintf(text, sizeof text, CWindowResources::GetString(inFormat),
                      static_cast<int>(inCount));
    inCounter->setText(QString::fromLatin1(text));
}

void CTavorinRemoteDlg::UpdateCounters()
{
    FSC_ASSERT_NOT_NULL(mController.get());
    ShowCounters();
}

// The formats come from the current layout's counter cells, so changing the layout can change or
// blank a counter.
void CTavorinRemoteDlg::ShowCounters()
{
    // a counter shows a number, never its format; none before a controller
    const CUIState& state = CWindowResources::GetUIState(mUIState);
    FormatCounter(mPrimaryCounter, CMainDialogBuilder::CellOf(state, kIdPrimaryCounter).mResource,
                  mController ? mController->mPrimaryCount : 0);
    FormatCounter(mSecondaryCounter,
                  CMainDialogBuilder::CellOf(state, kIdSecondaryCounter).mResource,
                  mController ? mController->mSecondaryCount : 0);
}

// Reading at most kFileNameSize - 1 bytes keeps the text in bounds even if the name fills the
// buffer. Without a path, screen readers hear "Data file".
void CTavorinRemoteDlg::UpdateDataFileName()
{
    FSC_ASSERT_NOT_NULL(mController.get());
    char name[kFileNameSize] = {};
    mController->GetFileName(name);
    mDataFileName->setText(
        QString::fromUtf8(name, static_cast<qsizetype>(strnlen(name, kFileNameSize - 1))));
    // the folder too, for whoever looks for the file
    const QString path = QString::fromUtf8(mController->GetFilePath());
    mDataFileName->setToolTip(path);
    mDataFileName->setAccessibleDescription(path.isEmpty() ? QStringLiteral("Data file") : path);
}

// Enter on the active field. A damaged entry is refused without reaching the controller; otherwise
// the text is copied as Latin-1 into a fixed buffer and handed to HandleEntry.
void CTavorinRemoteDlg::OnEnter()
{
    CScanEntryEdit* const field = mActiveEntryField;
    FSC_ASSERT_NOT_NULL(field);
    if (field->IsDamaged())
    {
        RefuseDamagedEntry();
        return;
    }
    char entry[kEntryFieldSize] = {};
    // Text longer than kEntryFieldSize - 1 bytes is cut off here, before the controller sees it.
    std::snprintf(entry, sizeof entry, "%s", field->text().toLatin1().constData());
    ClearEntryWarning();
    FSC_ASSERT_NOT_NULL(mController.get());
    if (mController->HandleEntry(entry))
    {
        // the controller may meanwhile have made the other field active
        field->Empty();
    }
    else
    {
        // A target that could not be written stays in the target's field,
        // which its scan made active: Enter tries it again.
        if (mActiveEntryField != field && mController->IsTargetDue())
            mActiveEntryField->setText(QString::fromLatin1(entry));
        // refused or not written: the next scan replaces it
        mActiveEntryField->selectAll();
    }
    // a retried opening may have re-read the file even when nothing was written
    UpdatePreviousScans();
    // The lists and counters are redrawn whether the entry was taken or refused.
    UpdateCounters();
}

void CTavorinRemoteDlg::RefuseDamagedEntry()
{
    ShowEntryWarningText(kDamagedEntryWarning);
    if (mActiveEntryField != nullptr)
        mActiveEntryField->Empty();
}

// Does nothing before a controller exists, as during the first-run welcome. Otherwise it tells the
// operator, reopens the file, shows the new name, and starts the entry over.
void CTavorinRemoteDlg::DataLocationChanged()
{
    if (!mController)
        return;
    ShowMessage(kMessageLocationChanged);
    mController->ReopenFile();
    UpdateDataFileName();
    StartOver();
}

// A menu entry naming a function switches to it in check-in mode; any other entry is a command,
// and an unknown command fails the run.
void CTavorinRemoteDlg::OnCommand(const CMenuEntry& inEntry)
{
    if (inEntry.mFunction != kNone16)
    {
        SetFunction(inEntry.mFunction, kModeCheckIn);
        return;
    }
    switch (inEntry.mCommand)
    {
    case kCommandFileLocations:
        OnFileLocations();
        break;
    case kCommandStockTakingReport:
        RunDialog<CStockTakingDlg>(this);
        break;
    case kCommandEraseScans:
        OnEraseScans();
        break;
    case kCommandExit:
        // Ends exec with the exit result; no failure is recorded.
        done(kResultExit);
        break;
    case kCommandAbout:
        RunDialog<CAboutDlg>(this);
        break;
    case kCommandOpenDataFolder:
        OnOpenDataFolder();
        break;
    case kCommandCommandBarcodes:
        RunDialog<CCommandSheetDlg>(this);
        break;
    case kCommandCheckScanner:
        // Only the scanner check lets scans be typed into its dialog.
        RunDialog<CScannerCheckDlg>(this, CModalScanGuard::ETyping::kScans);
        break;
    default:
        FSC_FAIL(unknownCommand);
    }
}

// When the preferences cannot be loaded, the operator is told they are busy and no dialog opens.
void CTavorinRemoteDlg::OnFileLocations()
{
    // The defaults that stand in for held preferences are not offered for saving.
    Preferences preferences;
    if (!CPreferencesManager::Load(&preferences))
    {
        CMessageBoxes::Warning(this, QString::fromLatin1(kPreferencesBusyText));
        return;
    }
    CFileLocationsDlg dialog(this);
    CMessageBoxes::Run(dialog);
}

// The question comes from a run of per-function texts starting at kMessageEraseConfirmFirst; for
// function 2 it is the third text of that run.
void CTavorinRemoteDlg::OnEraseScans()
{
    FSC_ASSERT_IN_RANGE(mState.GetFunction(), 0, kFunctionCount - 1);
    const std::uint16_t answer = CMessageBoxes::Question(
        this, QString::fromLatin1(kEraseScansCaption),
        QString::fromLatin1(kMessageTexts[kMessageEraseConfirmFirst + mState.GetFunction()]));
    // Without a controller the answer has no effect.
    if (answer != CMessageBoxes::kAnswerYes || !mController)
        return;
    mController->EraseScans();
    // A failed erase leaves the counters at 0 without starting over; a new
    // day's file may have a new name.
    UpdateDataFileName();
    UpdatePreviousScans();
    UpdateCounters();
}

// The folder is taken from the open file's path. An empty path means no file opened, so the folder
// stored for the controller's folder kind is used, read at most kPathSize bytes and cleaned.
void CTavorinRemoteDlg::OnOpenDataFolder()
{
    FSC_ASSERT_NOT_NULL(mController.get());
    const char* path = mController->GetFilePath();
    QString folder = QFileInfo(QString::fromUtf8(path)).absolutePath();
    if (*path == '\0')
    {
        // the day's file did not open: the folder the preferences name
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        const char* stored = preferences.dataFolder[mController->GetFolderKind()];
        folder = QDir::cleanPath(QString::fromUtf8(stored, qsizetype(strnlen(stored, kPathSize))));
    }
    if (!CMessageBoxes::OpenFolder(folder))
        CMessageBoxes::Warning(this,
                               QStringLiteral("The data folder could not be opened:\n") + folder);
}

// Escape is swallowed so QDialog does not reject the window. Return and Enter click the hidden
// button, so entries go through the same guarded OnEnter as a click.
void CTavorinRemoteDlg::keyPressEvent(QKeyEvent* inEvent)
{
    switch (inEvent->key())
    {
    case Qt::Key_Escape:
        // never closes the window
        inEvent->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        mHiddenButton->click();
        inEvent->accept();
        return;
    default:
        QDialog::keyPressEvent(inEvent);
    }
}

// Once a failure is stored every later action is skipped. Running out of memory is turned into a
// failure, so it ends the run the same way.
void CTavorinRemoteDlg::RunGuarded(const std::function<void()>& inAction)
{
    if (mFailure)
        return;
    try
    {
        inAction();
    }
    catch (const CFSCException& failure)
    {
        Fail(failure);
    }
    catch (const std::bad_alloc&)
    {
        Fail(CFSCException("Out of memory."));
    }
}

// Only the first failure is kept. Every other visible dialog is rejected so its loop ends, then
// the window's exec ends with kResultFailed, and the stored failure is read through GetFailure.
void CTavorinRemoteDlg::Fail(const CFSCException& inFailure)
{
    if (mFailure)
        return;
    mFailure.emplace(inFailure);
    // End any box or dialog running on top, then the window's own run.
    for (QWidget* window : QApplication::topLevelWidgets())
    {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog != this && dialog->isVisible())
            dialog->reject();
    }
    done(kResultFailed);
}
