/*
 * Builds a dialog that checks one scan typed into its field against the command sheet's scanner
 * check text. The constructor lays out the prompt, the field, a verdict label and a Close button,
 * and connects the field's Return to OnScan. OnScan compares the whole field text with the
 * expected text, writes and announces the verdict, then empties the field. GetVerdict returns
 * whatever OnScan last wrote.
 */
#include "Windows/CScannerCheckDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sheet/CCommandSheet.h"
#include "Windows/CAccessibility.h"

namespace
{

constexpr const char* kPrompt =
    "Scan the scanner check, the last symbol of Help > Command Barcodes..., into this field.";
constexpr const char* kMatches =
    "The scan arrived exactly as the scanner check holds it: the scanner's keyboard layout "
    "matches the desktop's.";
// A single arg call with two strings fills %1 with the expected text and %2 with the arrival, so a
// % that a wrong layout puts into the scan is not taken as another placeholder.
constexpr const char* kDiffers =
    "The scan differs from the scanner check.\n"
    "Printed: %1\n"
    "Arrived: %2\n"
    "Set the scanner's keyboard layout to the desktop's (see the scanner's manual), then scan "
    "the check again.";

} // namespace

CScannerCheckDlg::CScannerCheckDlg(QWidget* inParent) : QDialog(inParent)
{
    setObjectName(QStringLiteral("scannerCheckDialog"));
    setWindowTitle(QStringLiteral("Check Scanner"));

    auto* prompt = new QLabel(QString::fromLatin1(kPrompt), this);
    prompt->setObjectName(QStringLiteral("scannerCheckPrompt"));
    prompt->setWordWrap(true);
    // any character at all, so that what a wrong layout makes can be seen
    mField = new QLineEdit(this);
    mField->setObjectName(QStringLiteral("scannerCheckField"));
    mField->setAccessibleName(QStringLiteral("Scanner check field"));
    prompt->setBuddy(mField);
    mVerdict = new QLabel(this);
    mVerdict->setObjectName(QStringLiteral("scannerCheckVerdict"));
    mVerdict->setWordWrap(true);
    // The verdict can hold scanned characters, so it is plain text and nothing in a scan is read
    // as markup.
    mVerdict->setTextFormat(Qt::PlainText);
    mVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CAccessibility::MarkAsAlert(mVerdict);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("scannerCheckButtons"));
    // Enter ends a scan; it never closes the dialog
    for (QAbstractButton* button : buttons->buttons())
    {
        // Both flags are cleared because an auto-default button becomes the default whenever it
        // has focus, and then the scanner's Return would press it.
        if (auto* push = qobject_cast<QPushButton*>(button))
        {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mField, &QLineEdit::returnPressed, this, [this] { OnScan(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(mField);
    layout->addWidget(mVerdict);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    mField->setFocus();
}

bool CScannerCheckDlg::OnScan()
{
    const QString arrived = mField->text();
    const QString expected = QString::fromLatin1(CCommandSheet::kScannerCheckText);
    // Only an exact match passes. One swapped character, or extra or missing characters, counts as
    // a difference.
    const bool matches = arrived == expected;
    mVerdict->setText(matches ? QString::fromLatin1(kMatches)
                              : QString::fromLatin1(kDiffers).arg(expected, arrived));
    CAccessibility::Announce(mVerdict);
    // The field is emptied after the verdict is set, so the next scan replaces this one instead of
    // adding to it. The verdict stays until the next Return.
    mField->clear();
    return matches;
}

QString CScannerCheckDlg::GetVerdict() const
{
    return mVerdict->text();
}
