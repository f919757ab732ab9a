/*
 * Builds the main window from the tables in CWindowResources: a fixed-size client area of placed
 * controls under a menu bar, all sized in dialog units taken from the window font. Build must run
 * before anything else uses the controls. It creates the widgets in table order, decorates the
 * warning and scan lines, then fills the menus. Afterwards, ApplyUIState and ApplyColorSet change
 * what is shown, enabled, written and coloured. They find controls by id through the same control
 * table, whose indices match mControls. FitFontToScreen may shrink the font first so that the
 * whole window fits on the screen.
 */
#include "Windows/CMainDialogBuilder.h"

#include <cstring>

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "CrossPlatform/FSCAssert.h"
#include "Windows/CAccessibility.h"
#include "Windows/CPictures.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CWindowResources.h"

namespace
{

// Dialog units follow the font: a quarter of the average character width
// across, an eighth of the character height down.
QSize BaseUnits(const QFont& inFont)
{
    const QFontMetrics metrics(inFont);
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The alphabet's width over 26, then (w + 1) / 2, gives the unit across. For example, a
    // 364-pixel alphabet gives (14 + 1) / 2 = 7. The unit down is the font height. Both are at
    // least 1.
    return QSize(qMax(1, (alphabetWidth / 26 + 1) / 2), qMax(1, metrics.height()));
}

QRect MapRect(const QSize& inUnits, int inX, int inY, int inWidth, int inHeight)
{
    // Each edge is mapped on its own and rounded to the nearest pixel, and sizes are differences
    // of edges, so adjacent rectangles meet without gaps. With a unit of 7, x(10) = (70 + 2) / 4 =
    // 18.
    const auto x = [&inUnits](int inDialogUnits)
    { return (inDialogUnits * inUnits.width() + 2) / 4; };
    // The same rounding applies down the screen: with a unit of 16, y(13) = (208 + 4) / 8 = 26.
    const auto y = [&inUnits](int inDialogUnits)
    { return (inDialogUnits * inUnits.height() + 4) / 8; };
    const int left = x(inX);
    const int top = y(inY);
    return QRect(left, top, x(inX + inWidth) - left, y(inY + inHeight) - top);
}

QString MenuObjectName(const char* inText)
{
    QString name = QString::fromLatin1(inText);
    // For example, "&File Locations" gives "menuFileLocations".
    name.remove(QLatin1Char('&'));
    name.remove(QLatin1Char(' '));
    return QStringLiteral("menu") + name;
}

// Sets the visible text by widget kind: a group box takes it as its title, and controls of any
// other kind are left unchanged.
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

} // namespace

CMainDialogBuilder::CMainDialogBuilder(const QFont& inFont)
{
    const QSize units = BaseUnits(inFont);
    mBaseUnitX = units.width();
    mBaseUnitY = units.height();
}

void CMainDialogBuilder::FitFontToScreen(QWidget* inWindow)
{
    const QScreen* display = inWindow->screen();
    if (display == nullptr)
        return;
    const QStyle* style = inWindow->style();
    const int titleBar = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The window must fit the screen's available area, less the title bar and a frame edge on each
    // side.
    const QSize available = display->availableGeometry().size() - QSize(frame, titleBar + frame);
    const QFont fitted = FitFont(inWindow->font(), available);
    // Set only when FitFont shrank it.
    if (fitted != inWindow->font())
        inWindow->setFont(fitted);
}

QFont CMainDialogBuilder::FitFont(const QFont& inFont, const QSize& inAvailable)
{
    QFont fitted = inFont;
    constexpr int kAttempts = 8;
    // Up to eight shrinking rounds. The loop stops as soon as the client area and menu bar fit,
    // and it may end with the window still too large.
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // the menu bar is one line of the font with a margin above and below
        const int menuBar = QFontMetrics(fitted).height() * 3 / 2 + 4;
        const QSize needed = MapRect(BaseUnits(fitted), 0, 0, kDialogWidth, kDialogHeight).size() +
                             QSize(0, menuBar);
        if (needed.width() <= inAvailable.width() && needed.height() <= inAvailable.height())
            break;
        // Takes the tighter of the two ratios and shrinks by a further 3%. Needing 1000 pixels
        // with 800 available gives 0.8, so 12 points become 12 × 0.8 × 0.97 ≈ 9.3.
        const qreal scale = qMin(qreal(inAvailable.width()) / needed.width(),
                                 qreal(inAvailable.height()) / needed.height());
        // Point-sized fonts are scaled in points and pixel-sized fonts in pixels, never below 1.
        if (fitted.pointSizeF() > 0)
            fitted.setPointSizeF(qMax(1.0, fitted.pointSizeF() * scale * 0.97));
        else
            fitted.setPixelSize(qMax(1, int(fitted.pixelSize() * scale * 0.97)));
    }
    return fitted;
}

void CMainDialogBuilder::Build(QWidget* inWindow)
{
    auto* layout = new QVBoxLayout(inWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // SetFixedSize keeps the window at the size of the menu bar plus the client area.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    mMenuBar = new QMenuBar(inWindow);
    mMenuBar->setObjectName(QStringLiteral("menuBar"));
    layout->setMenuBar(mMenuBar);
    auto* clientArea = new QWidget(inWindow);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    // The client area has the dialog's mapped size. Controls inside it are placed absolutely, not
    // laid out.
    clientArea->setFixedSize(MapDialogRect(0, 0, kDialogWidth, kDialogHeight).size());
    layout->addWidget(clientArea);

    // Created before BuildControls, which adds each mode button to it.
    mModeButtons = new QButtonGroup(inWindow);
    mModeButtons->setExclusive(true);
    BuildControls(clientArea);
    // Decorate needs the controls built and placed, since it sizes the warning icons from their
    // labels.
    Decorate(inWindow->devicePixelRatioF());
    BuildMenu();
}

QRect CMainDialogBuilder::MapDialogRect(int inX, int inY, int inWidth, int inHeight) const
{
    return MapRect(QSize(mBaseUnitX, mBaseUnitY), inX, inY, inWidth, inHeight);
}

QRect CMainDialogBuilder::PlaceOf(const CControlTemplate& inControl) const
{
    return MapDialogRect(inControl.mX, inControl.mY, inControl.mWidth, inControl.mHeight);
}

void CMainDialogBuilder::BuildControls(QWidget* inClientArea)
{
    const auto controls = CWindowResources::GetControls();
    // One widget per template, at the template's index, which GetControl relies on.
    mControls.assign(controls.size(), nullptr);
    std::size_t previousScan = 0;
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const CControlTemplate& control = controls[i];
        const QRect geometry = PlaceOf(control);
        QWidget* widget = BuildControl(control, inClientArea);
        widget->setObjectName(QString::fromLatin1(control.mObjectName));
        widget->setGeometry(geometry);
        mControls[i] = widget;
        // Previous-scan lines get their mPreviousScans index from table order, not from their ids.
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

QWidget* CMainDialogBuilder::BuildControl(const CControlTemplate& inControl, QWidget* inClientArea)
{
    const QString text = QString::fromLatin1(inControl.mText);
    switch (inControl.mKind)
    {
    case kControlPicture:
    case kControlIcon:
    {
        auto* label = new QLabel(inClientArea);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    case kControlModeButton:
    {
        auto* button = new QPushButton(text, inClientArea);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // keystrokes of the scanner stay in the scan field
        button->setFocusPolicy(Qt::NoFocus);
        // The group id is the button's offset from kIdCheckInButton.
        mModeButtons->addButton(button, inControl.mId - kIdCheckInButton);
        return button;
    }
    case kControlRightText:
    case kControlLeftText:
    {
        auto* label = new QLabel(text, inClientArea);
        // barcodes are shown as typed, never as markup
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(
            (inControl.mKind == kControlRightText ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
        return label;
    }
    case kControlEntry:
        return new CScanEntryEdit(inClientArea);
    case kControlPushButton:
    case kControlDefaultButton:
    {
        auto* button = new QPushButton(text, inClientArea);
        // Not auto-default, so focus on this button never makes it the default.
        button->setAutoDefault(false);
        return button;
    }
    case kControlGroupBox:
        return new QGroupBox(text, inClientArea);
    default:
        FSC_FAIL(unknownControlKind);
        return nullptr;
    }
}

void CMainDialogBuilder::Decorate(qreal inPixelRatio)
{
    for (std::uint16_t id : {kIdEntryWarningIcon, kIdFileWarningIcon})
    {
        auto* icon = static_cast<QLabel*>(GetControl(id));
        const QSize size = icon->size();
        // The warning icon is drawn square, at the smaller side of its label and at the screen's
        // pixel ratio.
        icon->setPixmap(CPictures::WarningIcon(qMin(size.width(), size.height()), inPixelRatio));
        icon->setAccessibleName(QStringLiteral("Warning"));
        icon->hide();
    }
    auto* entryWarning = static_cast<QLabel*>(GetControl(kIdEntryWarningText));
    // Both warning lines become alerts, so screen readers speak them when they are announced.
    CAccessibility::MarkAsAlert(entryWarning);
    entryWarning->setAccessibleDescription(QStringLiteral("Entry warning"));
    auto* fileWarning = static_cast<QLabel*>(GetControl(kIdFileWarningText));
    CAccessibility::MarkAsAlert(fileWarning);
    fileWarning->setAccessibleDescription(QStringLiteral("Data file warning"));
    GetControl(kIdDataFileName)->setAccessibleDescription(QStringLiteral("Data file"));
    GetControl(kIdFirstEntry)->setAccessibleName(QStringLiteral("First scan field"));
    GetControl(kIdSecondEntry)->setAccessibleName(QStringLiteral("Second scan field"));
    GetControl(kIdPreviousScansLabel)->setAccessibleName(QStringLiteral("Previous Scans"));
    auto* hiddenButton = static_cast<QPushButton*>(GetControl(kIdHiddenButton));
    // Made the default and then hidden, so it is never seen or clicked.
    hiddenButton->setDefault(true);
    hiddenButton->hide();
}

void CMainDialogBuilder::BuildMenu()
{
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    const char* menuText = nullptr;
    const char* submenuText = nullptr;
    // Entries come grouped by menu. A new menu starts whenever the menu text changes, compared by
    // content rather than by pointer.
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
        // An entry without a submenu goes straight into the menu and closes any open submenu.
        if (entry.mSubmenu == nullptr)
            submenu = nullptr;
        else if (submenuText == nullptr || std::strcmp(submenuText, entry.mSubmenu) != 0 ||
                 submenu == nullptr)
        {
            // A new submenu starts when its text differs from the previous entry's, or when the
            // previous entry had none. So a name repeated after a break makes a second submenu.
            submenu = menu->addMenu(QString::fromLatin1(entry.mSubmenu));
            submenu->setObjectName(MenuObjectName(entry.mSubmenu));
        }
        submenuText = entry.mSubmenu;
        QMenu* target = submenu != nullptr ? submenu : menu;
        // A null text marks a separator, placed in the submenu if one is open.
        if (entry.mText == nullptr)
        {
            target->addSeparator();
            continue;
        }
        QAction* action = target->addAction(QString::fromLatin1(entry.mText));
        action->setObjectName(QString::fromLatin1(entry.mObjectName));
        action->setData(entry.mCommand);
        // Pairs each action with its menu table entry.
        mMenuActions.push_back({action, &entry});
    }
}

QWidget* CMainDialogBuilder::GetControl(std::uint16_t inId) const
{
    // A linear search over the table, whose indices match mControls because BuildControls filled
    // it in the same order. An unknown id gives null.
    const auto controls = CWindowResources::GetControls();
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        if (controls[i].mId == inId)
            return mControls[i];
    }
    return nullptr;
}

QRect CMainDialogBuilder::GetEntryWarningRect(std::uint16_t inId, bool inUnderSecondField) const
{
    // An unknown id leaves the rectangle empty; if an id appears twice, the last match wins.
    QRect place;
    for (const CControlTemplate& control : CWindowResources::GetControls())
    {
        if (control.mId == inId)
            place = PlaceOf(control);
    }
    if (inUnderSecondField)
        return place;
    // Without the second field, the warning moves up by kEntryWarningSingleFieldShift dialog
    // units, mapped to pixels.
    return place.translated(0, -MapDialogRect(0, 0, 0, kEntryWarningSingleFieldShift).height());
}

void CMainDialogBuilder::ApplyUIState(std::uint16_t inUIState)
{
    const CUIState& state = CWindowResources::GetUIState(inUIState);
    const auto ids = CWindowResources::GetUIStateControlIds();
    bool isSecondEntryShown = false;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // Cells line up with GetUIStateControlIds by index.
        const CUIStateCell& cell = state.mCells[i];
        QWidget* control = GetControl(ids[i]);
        if (ids[i] == kIdSecondEntry)
            isSecondEntryShown = cell.mVisible;
        if (!cell.mVisible)
        {
            // Hidden controls keep their enabled state and their text.
            control->hide();
            continue;
        }
        control->show();
        control->setEnabled(cell.mEnabled);
        // The picture and the two counters are left with their current text.
        if (ids[i] != kIdPicture && ids[i] != kIdPrimaryCounter && ids[i] != kIdSecondaryCounter)
            SetControlText(control,
                           QString::fromLatin1(CWindowResources::GetString(cell.mResource)));
        // Cells only ever check a button here; the exclusive group unchecks the other mode
        // buttons.
        if (cell.mChecked)
            static_cast<QPushButton*>(control)->setChecked(true);
    }
    const auto* firstPrompt = static_cast<const QLabel*>(GetControl(kIdFirstPrompt));
    const auto* secondPrompt = static_cast<const QLabel*>(GetControl(kIdSecondPrompt));
    // The scan fields are named after their prompts, which the loop has just set.
    GetControl(kIdFirstEntry)->setAccessibleName(firstPrompt->text());
    GetControl(kIdSecondEntry)->setAccessibleName(secondPrompt->text());
    // The warning is placed after the loop, once the second field's visibility is known.
    for (std::uint16_t id : {kIdEntryWarningIcon, kIdEntryWarningText})
        GetControl(id)->setGeometry(GetEntryWarningRect(id, isSecondEntryShown));
}

void CMainDialogBuilder::ApplyColorSet(std::uint16_t inColorSet, QColor& outStrong, QColor& outPale)
{
    const CColorSet& colors = CWindowResources::GetColorSet(inColorSet);
    outStrong = QColor(colors.mStrong.mRed, colors.mStrong.mGreen, colors.mStrong.mBlue);
    outPale = QColor(colors.mPale.mRed, colors.mPale.mGreen, colors.mPale.mBlue);
    // the newest line and every second one below it are strong
    for (std::size_t i = 0; i < mPreviousScans.size(); ++i)
    {
        QPalette palette = mPreviousScans[i]->palette();
        palette.setColor(QPalette::Window, i % 2 == 0 ? outStrong : outPale);
        mPreviousScans[i]->setPalette(palette);
    }
}

// Finds the cell for inId by its index in the state's id list.
const CUIStateCell& CMainDialogBuilder::CellOf(const CUIState& inState, std::uint16_t inId)
{
    const auto ids = CWindowResources::GetUIStateControlIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] == inId)
            return inState.mCells[i];
    }
    // An id outside the list fails the assertion and falls back to the first cell.
    FSC_FAIL(unknownControl);
    return inState.mCells[0];
}
