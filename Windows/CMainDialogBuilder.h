#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

#include "CrossPlatform/FSCTypes.h"

class QAction;
class QButtonGroup;
class QLabel;
class QMenuBar;
class QWidget;
struct CControlTemplate;
struct CUIState;
struct CUIStateCell;
struct CMenuEntry;

// Builds the main window from the layout template and the menu table: the
// menu bar, the client area and its controls, laid out in dialog units of a
// font, named and decorated, and hands them back by id. Connects nothing:
// what they show and how the window reacts stay with the window.
class CMainDialogBuilder
{
public:
    // A menu command and the entry it carries out.
    struct MenuAction
    {
        QAction* mAction;
        const CMenuEntry* mEntry;
    };

    explicit CMainDialogBuilder(const QFont& inFont);

    // The layout is laid out in the desktop's font. Where that would not fit
    // the free area of inWindow's screen (a large font on a small screen),
    // inWindow takes a smaller font for the whole layout, which keeps its
    // proportions.
    static void FitFontToScreen(QWidget* inWindow);
    // inFont, or a smaller one where the layout with its menu bar would not
    // fit inAvailable.
    static QFont FitFont(const QFont& inFont, const QSize& inAvailable);

    // Everything, as children of inWindow, which takes a fixed-size layout.
    void Build(QWidget* inWindow);

    // Dialog units to pixels, from the font's average character size.
    QRect MapDialogRect(int inX, int inY, int inWidth, int inHeight) const;
    QMenuBar* GetMenuBar() const { return mMenuBar; }
    QWidget* GetControl(std::uint16_t inId) const;
    // The mode buttons, each with its mode as its id.
    QButtonGroup* GetModeButtons() const { return mModeButtons; }
    // Newest first.
    const std::array<QLabel*, kPreviousScanCount>& GetPreviousScans() const
    {
        return mPreviousScans;
    }
    const std::vector<MenuAction>& GetMenuActions() const { return mMenuActions; }

    // Shows, hides, enables, labels and checks the controls as the interface
    // state inUIState lays them out; the picture and the counters, which
    // show more than the table, are left to the window. The entry warning
    // goes under the lower field shown.
    void ApplyUIState(std::uint16_t inUIState);
    // The cell of the interface state inState that belongs to control inId.
    static const CUIStateCell& CellOf(const CUIState& inState, std::uint16_t inId);
    // The previous scans striped in the strong and pale colours of the set.
    void ApplyColorSet(std::uint16_t inColorSet, QColor& outStrong, QColor& outPale);

private:
    void BuildControls(QWidget* inClientArea);
    QWidget* BuildControl(const CControlTemplate& inControl, QWidget* inClientArea);
    // Accessible names, the warning icons and the hidden default button.
    void Decorate(qreal inPixelRatio);
    void BuildMenu();
    QRect PlaceOf(const CControlTemplate& inControl) const;
    // Where the entry warning's control inId goes: under the second field as
    // laid out, or one field higher when only the first is shown.
    QRect GetEntryWarningRect(std::uint16_t inId, bool inUnderSecondField) const;

    int mBaseUnitX = 0; // average character width
    int mBaseUnitY = 0; // character height
    QMenuBar* mMenuBar = nullptr;
    std::vector<QWidget*> mControls; // by position in the control template
    QButtonGroup* mModeButtons = nullptr;
    std::array<QLabel*, kPreviousScanCount> mPreviousScans{};
    std::vector<MenuAction> mMenuActions;
};
