#include "Windows/CTavorinRemoteDlg.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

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
#include "Windows/CScanKeyRouter.h"
#include "Windows/CScannerCheckDlg.h"
#include "Windows/CStockTakingDlg.h"
#include "Windows/CWarningSound.h"

namespace
{
constexpr std::size_t kCounterTextSize = 64;

constexpr const char* kWelcomeCaption = "Welcome to Corvale Remote";
constexpr const char* kWelcomeText =
    "Please take this time to set up the initial locations to use for your data files.";
constexpr const char* kEraseScansCaption = "Erase Scans";

QColor ToQColor(const CColor& inColor)
{
    return QColor(inColor.mRed, inColor.mGreen, inColor.mBlue);
}

// The cell of a state that belongs to control inId
const CUIStateCell& CellOf(const CUIState& inState, std::uint16_t inId)
{
    const auto ids = CWindowResources::GetUIStateControlIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] == inId)
            return inState.mCells[i];
    }
    FSC_FAIL(unknownControl);
    return inState.mCells[0];
}

void SetControlText(QWidget* inControl, const QString& inText)
{
    if (auto* label = qobject_cast<QLabel*>(inControl))
        label->setText(inText);
    else if (auto* button = qobject_cast<QAbstractButton*>(inControl))
        button->setText(inText);
    else if (auto* edit = qobject_cast<QLineEdit*>(inControl))
        edit->setText(inText);
    else if (auto* group = qobject_cast<QGroupBox*>(inControl))
        group->setTitle(inText);
}

QString MenuObjectName(const char* inText)
{
    QString name = QString::fromLatin1(inText);
    name.remove(QLatin1Char('&'));
    name.remove(QLatin1Char(' '));
    return QStringLiteral("menu") + name;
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

    FitFontToScreen();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    mMenuBar = new QMenuBar(this);
    mMenuBar->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(mMenuBar);
    mClientArea = new QWidget(this);
    mClientArea->setObjectName(QStringLiteral("clientArea"));
    mClientArea->setFixedSize(MapDialogRect(0, 0, kDialogWidth, kDialogHeight).size());
    layout->addWidget(mClientArea);

    CreateControls();
    CreateMenu();
    mWarningSound = new CWarningSound(this);
    CMessageBoxes::SetWarningSound([this] { mWarningSound->Play(); });
    mScanKeyRouter = new CScanKeyRouter(*this);
    setWindowIcon(CPictures::ProgramIcon());

    // Under the second field as laid out; one field higher in single-field states.
    const QRect iconRect = GetControl(kIdEntryWarningIcon)->geometry();
    const QRect textRect = GetControl(kIdEntryWarningText)->geometry();
    const int shift = MapDialogRect(0, 0, 0, kEntryWarningSingleFieldShift).height();
    mEntryWarningIconRects[1] = iconRect;
    mEntryWarningTextRects[1] = textRect;
    mEntryWarningIconRects[0] = iconRect.translated(0, -shift);
    mEntryWarningTextRects[0] = textRect.translated(0, -shift);

    ApplyColorSet(kColorSetCheckIn);
}

CTavorinRemoteDlg::~CTavorinRemoteDlg()
{
    CMessageBoxes::SetWarningSound({});
}

void CTavorinRemoteDlg::SetBaseUnits(const QFont& inFont)
{
    // Dialog units follow the font: a quarter of the average character width
    // across, an eighth of the character height down.
    const QFontMetrics metrics(inFont);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    mBaseUnitX = qMax(1, (alphabetWidth / 26 + 1) / 2);
    mBaseUnitY = qMax(1, metrics.height());
}

void CTavorinRemoteDlg::FitFontToScreen()
{
    // The layout is laid out in the desktop's font. Where that would not fit
    // the screen's free area (a large font on a small screen), the window takes
    // a smaller font for the whole layout, which keeps its proportions.
    QFont fitted = font();
    SetBaseUnits(fitted);
    const QScreen* display = screen();
    if (display == nullptr)
        return;
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize available = display->availableGeometry().size() - QSize(frame, titleBar + frame);
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // the menu bar is one line of the font with a margin above and below
        const int menuBar = QFontMetrics(fitted).height() * 3 / 2 + 4;
        const QSize needed =
            MapDialogRect(0, 0, kDialogWidth, kDialogHeight).size() + QSize(0, menuBar);
        if (needed.width() <= available.width() && needed.height() <= available.height())
            break;
        const qreal scale = qMin(qreal(available.width()) / needed.width(),
                                 qreal(available.height()) / needed.height());
        if (fitted.pointSizeF() > 0)
            fitted.setPointSizeF(qMax(1.0, fitted.pointSizeF() * scale * 0.97));
        else
            fitted.setPixelSize(qMax(1, int(fitted.pixelSize() * scale * 0.97)));
        SetBaseUnits(fitted);
    }
    if (fitted != font())
        setFont(fitted);
}

QRect CTavorinRemoteDlg::MapDialogRect(int inX, int inY, int inWidth, int inHeight) const
{
    const auto x = [this](int inUnits) { return (inUnits * mBaseUnitX + 2) / 4; };
    const auto y = [this](int inUnits) { return (inUnits * mBaseUnitY + 4) / 8; };
    const int left = x(inX);
    const int top = y(inY);
    return QRect(left, top, x(inX + inWidth) - left, y(inY + inHeight) - top);
}

void CTavorinRemoteDlg::CreateControls()
{
    CreateControlWidgets();
    FindNamedControls();
    DecorateControls();
    ConnectControls();
}

void CTavorinRemoteDlg::CreateControlWidgets()
{
    const auto controls = CWindowResources::GetControls();
    mControls.assign(controls.size(), nullptr);
    mModeButtons = new QButtonGroup(this);
    mModeButtons->setExclusive(true);
    std::size_t previousScan = 0;
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const CControlTemplate& control = controls[i];
        const QRect geometry =
            MapDialogRect(control.mX, control.mY, control.mWidth, control.mHeight);
        QWidget* widget = CreateControlWidget(control);
        widget->setObjectName(QString::fromLatin1(control.mObjectName));
        widget->setGeometry(geometry);
        mControls[i] = widget;
        if (control.mId >= kIdFirstPreviousScan &&
            control.mId < kIdFirstPreviousScan + kPreviousScanCount)
        {
            auto* line = static_cast<QLabel*>(widget);
            line->setAutoFillBackground(true);
            // Its size never changes: a new text at every scan then asks the
            // window for no new layout.
            line->setFixedSize(geometry.size());
            // read out as its text; the place in the list is the description
            line->setAccessibleDescription(
                QStringLiteral("Previous scan %1").arg(previousScan + 1));
            mPreviousScans[previousScan++] = line;
        }
    }
}

QWidget* CTavorinRemoteDlg::CreateControlWidget(const CControlTemplate& inControl)
{
    const QString text = QString::fromLatin1(inControl.mText);
    switch (inControl.mKind)
    {
    case kControlPicture:
    case kControlIcon:
    {
        auto* label = new QLabel(mClientArea);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    case kControlModeButton:
    {
        auto* button = new QPushButton(text, mClientArea);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // keystrokes of the scanner stay in the scan field
        button->setFocusPolicy(Qt::NoFocus);
        mModeButtons->addButton(button, inControl.mId - kIdCheckInButton);
        return button;
    }
    case kControlRightText:
    case kControlLeftText:
    {
        auto* label = new QLabel(text, mClientArea);
        // barcodes are shown as typed, never as markup
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(
            (inControl.mKind == kControlRightText ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
        return label;
    }
    case kControlEntry:
        return new CScanEntryEdit(mClientArea);
    case kControlPushButton:
    case kControlDefaultButton:
    {
        auto* button = new QPushButton(text, mClientArea);
        button->setAutoDefault(false);
        return button;
    }
    case kControlGroupBox:
        return new QGroupBox(text, mClientArea);
    default:
        FSC_FAIL(unknownControlKind);
        return nullptr;
    }
}

void CTavorinRemoteDlg::FindNamedControls()
{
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

// Pictures, accessible names and the hidden default button.
void CTavorinRemoteDlg::DecorateControls()
{
    ShowPicture(CWindowResources::GetUIState(kUIStateLibraryCheckIn).mCells[0].mResource);
    for (QLabel* icon : {mEntryWarningIcon, mFileWarningIcon})
    {
        const QSize size = icon->size();
        icon->setPixmap(
            CPictures::WarningIcon(qMin(size.width(), size.height()), devicePixelRatioF()));
        icon->setAccessibleName(QStringLiteral("Warning"));
        icon->hide();
    }
    CAccessibility::MarkAsAlert(mEntryWarningText);
    mEntryWarningText->setAccessibleDescription(QStringLiteral("Entry warning"));
    CAccessibility::MarkAsAlert(mFileWarningText);
    mFileWarningText->setAccessibleDescription(QStringLiteral("Data file warning"));
    mDataFileName->setAccessibleDescription(QStringLiteral("Data file"));
    mFirstEntry->setAccessibleName(QStringLiteral("First scan field"));
    mSecondEntry->setAccessibleName(QStringLiteral("Second scan field"));
    GetControl(kIdPreviousScansLabel)->setAccessibleName(QStringLiteral("Previous Scans"));
    mHiddenButton->setDefault(true);
    mHiddenButton->hide();
}

void CTavorinRemoteDlg::ConnectControls()
{
    connect(mModeButtons, &QButtonGroup::idClicked, this,
            [this](int inMode)
            { RunGuarded([this, inMode] { SetMode(static_cast<std::uint16_t>(inMode)); }); });
    connect(mNewButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { StartOver(); }); });
    connect(mHiddenButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { OnEnter(); }); });
}

void CTavorinRemoteDlg::CreateMenu()
{
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    const char* menuText = nullptr;
    const char* submenuText = nullptr;
    for (const CMenuEntry& entry : CWindowResources::GetMenu())
    {
        if (menuText == nullptr || std::strcmp(menuText, entry.mMenu) != 0)
        {
            menuText = entry.mMenu;
            menu = mMenuBar->addMenu(QString::fromLatin1(entry.mMenu));
            menu->setObjectName(MenuObjectName(entry.mMenu));
            submenu = nullptr;
            submenuText = nullptr;
        }
        if (entry.mSubmenu == nullptr)
            submenu = nullptr;
        else if (submenuText == nullptr || std::strcmp(submenuText, entry.mSubmenu) != 0 ||
                 submenu == nullptr)
        {
            submenu = menu->addMenu(QString::fromLatin1(entry.mSubmenu));
            submenu->setObjectName(MenuObjectName(entry.mSubmenu));
        }
        submenuText = entry.mSubmenu;
        QMenu* target = submenu != nullptr ? submenu : menu;
        if (entry.mText == nullptr)
        {
            target->addSeparator();
            continue;
        }
        QAction* action = target->addAction(QString::fromLatin1(entry.mText));
        action->setObjectName(QString::fromLatin1(entry.mObjectName));
        action->setData(entry.mCommand);
        const CMenuEntry* command = &entry;
        connect(action, &QAction::triggered, this,
                [this, command] { RunGuarded([this, command] { OnCommand(*command); }); });
    }
}

QWidget* CTavorinRemoteDlg::GetControl(std::uint16_t inId) const
{
    const auto controls = CWindowResources::GetControls();
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        if (controls[i].mId == inId)
            return mControls[i];
    }
    return nullptr;
}

void CTavorinRemoteDlg::Initialise()
{
    Preferences preferences;
    // Preferences another program holds are no first run: the defaults
    // standing in for them are neither greeted nor saved.
    if (CPreferencesManager::Load(&preferences) && preferences.isFirstRun != 0)
        RunFirstRunWelcome(preferences);

    // Both fields hold at most kMaxEntryLength characters (CScanEntryEdit).
    CPreferencesManager::Load(&preferences);
    SetFunction(preferences.lastFunction, preferences.lastMode);
    ClearEntryWarning();
}

void CTavorinRemoteDlg::RunFirstRunWelcome(Preferences& ioPreferences)
{
    ioPreferences.isFirstRun = 0;
    CPreferencesManager::Save(&ioPreferences);
    CMessageBoxes::Information(this, QString::fromLatin1(kWelcomeCaption),
                               QString::fromLatin1(kWelcomeText));
    // No controller exists yet: Save only stores the folders.
    OnFileLocations();
}

std::uint16_t CTavorinRemoteDlg::GetMode()
{
    return mState.GetMode();
}

std::uint16_t CTavorinRemoteDlg::GetEntryState()
{
    return mState.GetEntryState();
}

void CTavorinRemoteDlg::SetFunction(std::uint16_t inFunction, std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    FSC_ASSERT_IN_RANGE(inMode, 0, 2);
    // The current function again keeps its controller, file and mode.
    if (inFunction != mState.GetFunction())
    {
        mState.Start(inFunction, inMode);
        mState.SetController(nullptr);
        mController.reset();

        SetUIState(GetFunctionUIState());

        mController = CFunctionTable::CreateController(inFunction, mGlue.get());
        FSC_ASSERT_NOT_NULL(mController.get());
        mState.SetController(mController.get());
        UpdateDataFileName();
        // No box of the new function's opening shows the old one's scans.
        UpdatePreviousScans();
        UpdateCounters();
        mController->OpenFile();
        UpdateDataFileName(); // its path is known once opened
        UpdatePreviousScans();
        UpdateCounters();
    }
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
    if (!mState.SetMode(inMode, [this] { ShowMode(); }))
        return;
    UpdatePreviousScans();
    UpdateCounters();
}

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

std::uint16_t CTavorinRemoteDlg::GetFunctionUIState() const
{
    const std::uint16_t uiState =
        CWindowResources::GetFunctionUIState(mState.GetFunction(), mState.GetMode());
    if (uiState == kNone16)
        FSC_FAIL(libraryMaterialCirculationInvalidMode);
    return uiState;
}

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

void CTavorinRemoteDlg::SetUIState(std::uint16_t inUIState)
{
    FSC_ASSERT_IN_RANGE(inUIState, 0, kUIStateCount - 1);
    mUIState = inUIState;
    const CUIState& state = CWindowResources::GetUIState(mUIState);
    const auto ids = CWindowResources::GetUIStateControlIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const CUIStateCell& cell = state.mCells[i];
        QWidget* control = GetControl(ids[i]);
        if (!cell.mVisible)
        {
            control->hide();
            continue;
        }
        control->show();
        control->setEnabled(cell.mEnabled);
        if (ids[i] == kIdPicture)
            ShowPicture(cell.mResource);
        else if (ids[i] == kIdPrimaryCounter || ids[i] == kIdSecondaryCounter)
        {
            // a counter shows a number, never its format
            std::int32_t count = 0;
            if (mController)
                count = ids[i] == kIdPrimaryCounter ? mController->mPrimaryCount
                                                    : mController->mSecondaryCount;
            FormatCounter(static_cast<QLabel*>(control), cell.mResource, count);
        }
        else
            SetControlText(control,
                           QString::fromLatin1(CWindowResources::GetString(cell.mResource)));
        if (cell.mChecked)
            static_cast<QPushButton*>(control)->setChecked(true);
    }
    mFirstEntry->setAccessibleName(mFirstPrompt->text());
    mSecondEntry->setAccessibleName(mSecondPrompt->text());
    ClearEntryWarning();

    const int position = CellOf(state, kIdSecondEntry).mVisible ? 1 : 0;
    mEntryWarningIcon->setGeometry(mEntryWarningIconRects[position]);
    mEntryWarningText->setGeometry(mEntryWarningTextRects[position]);
    SelectColorSet(mUIState);
    repaint();
    SetActiveEntryField(mFirstEntry);
}

void CTavorinRemoteDlg::ShowPicture(std::uint16_t inBitmap)
{
    const CPictureInfo& picture = CWindowResources::GetPicture(inBitmap);
    mPicture->setPixmap(
        CPictures::DrawStatePicture(picture, mPicture->size(), devicePixelRatioF()));
    mPicture->setAccessibleName(QStringLiteral("%1: %2").arg(QString::fromLatin1(picture.mHeading),
                                                             QString::fromLatin1(picture.mLine)));
    mPicture->setProperty("bitmap", inBitmap);
}

void CTavorinRemoteDlg::SelectColorSet(std::uint16_t inUIState)
{
    if (inUIState >= kUIStateCount)
        return;
    ApplyColorSet(CWindowResources::GetUIStateColorSet(inUIState));
}

void CTavorinRemoteDlg::ApplyColorSet(std::uint16_t inColorSet)
{
    const CColorSet& colors = CWindowResources::GetColorSet(inColorSet);
    mStripeColor = ToQColor(colors.mStrong);
    mPaleStripeColor = ToQColor(colors.mPale);
    // the newest line and every second one below it are strong
    for (std::size_t i = 0; i < mPreviousScans.size(); ++i)
    {
        QPalette palette = mPreviousScans[i]->palette();
        palette.setColor(QPalette::Window, i % 2 == 0 ? mStripeColor : mPaleStripeColor);
        mPreviousScans[i]->setPalette(palette);
    }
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

bool CTavorinRemoteDlg::AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept)
{
    // a question of the data file's messages: their caption and icon, No first
    return CMessageBoxes::Question(
               this, QString::fromLatin1(kProgramTitle),
               QString::fromLatin1(CutShortLineQuestion(inLine, inScansKept).c_str())) ==
           CMessageBoxes::kAnswerYes;
}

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
    ++mBeepCount;
    mWarningSound->Play();
}

void CTavorinRemoteDlg::UpdatePreviousScans()
{
    FSC_ASSERT_NOT_NULL(mController.get());
    const auto lines = mController->GetPreviousScans();
    for (std::size_t i = 0; i < lines.size(); ++i)
        mPreviousScans[i]->setText(
            QString::fromLatin1(lines[i].data(), static_cast<qsizetype>(lines[i].size())));
}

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
    const CUIState& state = CWindowResources::GetUIState(mUIState);
    FormatCounter(mPrimaryCounter, CellOf(state, kIdPrimaryCounter).mResource,
                  mController->mPrimaryCount);
    FormatCounter(mSecondaryCounter, CellOf(state, kIdSecondaryCounter).mResource,
                  mController->mSecondaryCount);
}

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
    UpdateCounters();
}

void CTavorinRemoteDlg::RefuseDamagedEntry()
{
    ShowEntryWarningText(kDamagedEntryWarning);
    if (mActiveEntryField != nullptr)
        mActiveEntryField->Empty();
}

void CTavorinRemoteDlg::DataLocationChanged()
{
    if (!mController)
        return;
    ShowMessage(kMessageLocationChanged);
    mController->ReopenFile();
    UpdateDataFileName();
    StartOver();
}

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
    {
        CStockTakingDlg dialog(this);
        CMessageBoxes::Run(dialog);
        break;
    }
    case kCommandEraseScans:
        OnEraseScans();
        break;
    case kCommandExit:
        done(kResultExit);
        break;
    case kCommandAbout:
        OnAbout();
        break;
    case kCommandOpenDataFolder:
        OnOpenDataFolder();
        break;
    case kCommandCommandBarcodes:
    {
        CCommandSheetDlg sheet(this);
        CMessageBoxes::Run(sheet);
        break;
    }
    case kCommandCheckScanner:
    {
        CScannerCheckDlg check(this);
        CMessageBoxes::Run(check, CModalScanGuard::ETyping::kScans);
        break;
    }
    default:
        FSC_FAIL(unknownCommand);
    }
}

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

void CTavorinRemoteDlg::OnEraseScans()
{
    FSC_ASSERT_IN_RANGE(mState.GetFunction(), 0, kFunctionCount - 1);
    const std::uint16_t answer = CMessageBoxes::Question(
        this, QString::fromLatin1(kEraseScansCaption),
        QString::fromLatin1(kMessageTexts[kMessageEraseConfirmFirst + mState.GetFunction()]));
    if (answer != CMessageBoxes::kAnswerYes || !mController)
        return;
    mController->EraseScans();
    // A failed erase leaves the counters at 0 without starting over; a new
    // day's file may have a new name.
    UpdateDataFileName();
    UpdatePreviousScans();
    UpdateCounters();
}

void CTavorinRemoteDlg::OnAbout()
{
    CAboutDlg about(this);
    CMessageBoxes::Run(about);
}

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
