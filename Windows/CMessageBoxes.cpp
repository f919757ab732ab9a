/*
 * Routes every box, chooser, print dialog and folder opening through one path. Outside tests it
 * runs the real Qt dialog, centred by a CPlacement and watched by a CModalScanGuard. While
 * gTesting is set it takes the front of the gAnswers queue instead and appends a Shown record to
 * gShown. The SetNext functions append in call order and every box consumes from the front, so a
 * test must queue answers in the order the program will show its boxes. All of this state is
 * file-wide and shared by every call until Reset empties the queue and the record.
 */
#include "Windows/CMessageBoxes.h"

#include <deque>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "Windows/CModalScanGuard.h"
#include "Windows/CWindowResources.h"

namespace
{
// What a queued answer is for
constexpr std::uint16_t kForBox = 0;
constexpr std::uint16_t kForFolder = 1;
constexpr std::uint16_t kForDialog = 2;
constexpr std::uint16_t kForFile = 3;
constexpr std::uint16_t kForPrint = 4;

// A queued reply. mFor says which call may take it, and that call reads only its own field:
// mButton for boxes and plain dialogs, mFolder for folder and file choosers, or the one handler
// set.
struct Answer
{
    std::uint16_t mFor;
    std::uint16_t mButton;
    QString mFolder;
    std::function<int(QDialog&)> mHandler;
    std::function<void(QMessageBox&)> mBoxHandler;
    std::function<bool(QPrinter&)> mPrintHandler;
    std::function<void(QFileDialog&)> mFolderHandler;
};

bool gTesting = false;
// First in, first out: each box takes the front entry.
std::deque<Answer> gAnswers;
// Grows with every box shown while testing, until Reset.
std::vector<CMessageBoxes::Shown> gShown;
// When empty, SoundWarning rings the application bell instead.
std::function<void()> gWarningSound;

// Centres a box or dialog on its owner's window, on the screen while there
// is none to be seen; a message box takes its size as it shows.
class CPlacement : public QObject
{
public:
    // The owner is reduced to its top-level window, so centring uses the whole window rather than
    // the child widget that opened the box. The QPointer turns a destroyed owner into null.
    CPlacement(QWidget& inWindow, QWidget* inOwner)
        : mWindow(inWindow), mOwner(inOwner != nullptr ? inOwner->window() : nullptr)
    {
        mWindow.installEventFilter(this);
    }

    // Each caller declares the placement after its box, so the placement is destroyed first and
    // the filter is removed from a live widget.
    ~CPlacement() override { mWindow.removeEventFilter(this); }

protected:
    // Re-centres on Show and on every Resize, since a message box settles its size as it shows;
    // returning false lets the event go on.
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override
    {
        if (inWatched == &mWindow &&
            (inEvent->type() == QEvent::Show || inEvent->type() == QEvent::Resize))
            Place();
        return false;
    }

private:
    // Picks the visible owner's frame, else the owner's screen, else the window's own screen; an
    // empty area leaves the window where Qt put it.
    void Place()
    {
        QRect area;
        if (mOwner != nullptr && mOwner->isVisible())
            area = mOwner->frameGeometry();
        else if (QScreen* screen = mOwner != nullptr ? mOwner->screen() : mWindow.screen())
            area = screen->availableGeometry();
        if (area.isEmpty())
            return;
        // For example, area (0,0,1000,800) has centre (499,399); a 200x100 frame moved there has
        // top-left (400,350), which move() takes as the frame's position.
        QRect frame = mWindow.frameGeometry();
        frame.moveCenter(area.center());
        mWindow.move(frame.topLeft());
    }

    QWidget& mWindow;
    QPointer<QWidget> mOwner;
};

// The next queued answer if it fits inFor (a dialog also takes a button);
// one that does not fit is dropped, since the test expected another box and
// will see so in the record.
std::optional<Answer> TakeAnswer(std::uint16_t inFor)
{
    if (gAnswers.empty())
        return std::nullopt;
    Answer answer = gAnswers.front();
    // The entry is consumed even when it does not fit, so one wrong guess does not shift every
    // later answer onto the wrong box.
    gAnswers.pop_front();
    // A dialog also accepts a box answer, so SetNextAnswers({kAnswerOk}) can accept a dialog run
    // through Run.
    if (answer.mFor != inFor && !(inFor == kForDialog && answer.mFor == kForBox))
        return std::nullopt;
    return answer;
}

// Message texts carry Windows line ends; a label would show the CR.
QString ForDisplay(const QString& inText)
{
    QString text = inText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Cancel, Close and any other button all read as kAnswerCancel.
std::uint16_t AnswerOf(QMessageBox::StandardButton inButton)
{
    switch (inButton)
    {
    case QMessageBox::Yes:
        return CMessageBoxes::kAnswerYes;
    case QMessageBox::No:
        return CMessageBoxes::kAnswerNo;
    case QMessageBox::Ok:
        return CMessageBoxes::kAnswerOk;
    default:
        return CMessageBoxes::kAnswerCancel;
    }
}

// Builds the box as the operator would see it; while testing its setup is
// recorded and the queued answer stands in for the operator.
std::uint16_t RunBox(std::uint16_t inKind, QMessageBox::Icon inIcon, QWidget* inParent,
                     const QString& inCaption, const QString& inText,
                     QMessageBox::StandardButtons inButtons, QMessageBox::StandardButton inDefault)
{
    QMessageBox box(inIcon, inCaption, ForDisplay(inText), inButtons, inParent);
    // Plain text, so markup characters in a message show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(inDefault);
    // Escape presses the default, so Escape on a question answers No.
    box.setEscapeButton(inDefault);
    box.setObjectName(QStringLiteral("messageBox"));
    int sounds = 0;
    CPlacement placement(box, inParent);
    // kNone: no key typed into a box counts as the operator's, and every printable run is a scan.
    CModalScanGuard guard(box, CModalScanGuard::ETyping::kNone, sounds);
    // the exclamation box warns as it appears
    if (inIcon == QMessageBox::Warning)
        guard.Sound();
    if (!gTesting)
        return AnswerOf(static_cast<QMessageBox::StandardButton>(box.exec()));

    // The default button's answer stands when nothing fitting is queued; for example, an
    // unanswered Question returns No.
    std::uint16_t answer = AnswerOf(inDefault);
    if (std::optional<Answer> queued = TakeAnswer(kForBox))
    {
        if (queued->mBoxHandler)
        {
            // The handler is posted to run once exec's event loop is up, and it must close the box
            // or exec never returns. queued is captured by reference and stays alive because exec
            // returns within this block.
            QTimer::singleShot(0, &box, [&box, &queued] { queued->mBoxHandler(box); });
            answer = AnswerOf(static_cast<QMessageBox::StandardButton>(box.exec()));
        }
        else
            answer = queued->mButton;
    }
    // mDefaultAnswer comes from the box's default button; sounds includes the exclamation's own
    // warning.
    gShown.push_back({inKind, box.windowTitle(), inText, box.icon(),
                      AnswerOf(box.standardButton(box.defaultButton())), answer, sounds});
    return answer;
}
// The file choosers: QFileDialog for the operator, the queued path in tests.
std::optional<QString> ChoosePath(std::uint16_t inKind, QWidget* inParent, const QString& inTitle,
                                  const QString& inStart, const QString& inFilter)
{
    if (!gTesting)
    {
        // Qt's own chooser, guarded as the folder chooser is: a scan typed
        // into it must not name the file
        QFileDialog chooser(inParent, inTitle, inStart, inFilter);
        // Saving accepts any name; opening accepts only an existing file.
        const bool isSave = inKind == CMessageBoxes::kKindSaveFile;
        chooser.setAcceptMode(isSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        chooser.setFileMode(isSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        chooser.setOptions(QFileDialog::DontUseNativeDialog);
        int sounds = 0;
        CPlacement placement(chooser, inParent);
        CModalScanGuard guard(chooser, CModalScanGuard::ETyping::kOperatorOnly, sounds);
        // A cancelled chooser or an empty selection gives nothing.
        if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
            return std::nullopt;
        return chooser.selectedFiles().constFirst();
    }
    std::optional<QString> chosen;
    // No guard runs in the test path, so the record shows no sounds.
    if (std::optional<Answer> queued = TakeAnswer(kForFile))
        chosen = queued->mFolder;
    gShown.push_back({inKind, inTitle, inStart, QMessageBox::NoIcon, CMessageBoxes::kAnswerCancel,
                      chosen ? CMessageBoxes::kAnswerOk : CMessageBoxes::kAnswerCancel, 0});
    return chosen;
}
} // namespace

void CMessageBoxes::Warning(QWidget* inParent, const QString& inText)
{
    RunBox(kKindWarning, QMessageBox::Warning, inParent, QString::fromLatin1(kProgramTitle), inText,
           QMessageBox::Ok, QMessageBox::Ok);
}

std::uint16_t CMessageBoxes::Question(QWidget* inParent, const QString& inCaption,
                                      const QString& inText)
{
    const std::uint16_t answer =
        RunBox(kKindQuestion, QMessageBox::Warning, inParent, inCaption, inText,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Any answer but Yes, such as a queued kAnswerOk, becomes No.
    return answer == kAnswerYes ? kAnswerYes : kAnswerNo;
}

void CMessageBoxes::Information(QWidget* inParent, const QString& inCaption, const QString& inText)
{
    RunBox(kKindInformation, QMessageBox::Information, inParent, inCaption, inText, QMessageBox::Ok,
           QMessageBox::Ok);
}

std::optional<QString> CMessageBoxes::ChooseFolder(QWidget* inParent, const QString& inTitle,
                                                   const QString& inStartFolder)
{
    std::function<void(QFileDialog&)> handler;
    // Only a queued handler shows the chooser while testing; a queued folder, or none, is recorded
    // and returned without any window.
    if (gTesting)
    {
        const std::optional<Answer> queued = TakeAnswer(kForFolder);
        if (queued && queued->mFolderHandler)
            handler = queued->mFolderHandler;
        else
        {
            gShown.push_back({kKindFolder, inTitle, inStartFolder, QMessageBox::NoIcon,
                              kAnswerCancel, queued ? kAnswerOk : kAnswerCancel, 0});
            if (!queued)
                return std::nullopt;
            return queued->mFolder;
        }
    }
    // Qt's own chooser, whatever the desktop's: a scan typed into it, or
    // into a box it opens, must meet the guard, which sees only Qt's windows.
    QFileDialog chooser(inParent, inTitle, inStartFolder);
    chooser.setObjectName(QStringLiteral("folderChooser"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    int sounds = 0;
    CPlacement placement(chooser, inParent);
    // a folder is chosen by the operator's own keys or clicks only
    CModalScanGuard guard(chooser, CModalScanGuard::ETyping::kOperatorOnly, sounds);
    // Posted so it runs once the chooser's event loop is up; it must accept or reject the chooser
    // itself.
    if (handler)
        QTimer::singleShot(0, &chooser, [&chooser, &handler] { handler(chooser); });
    QString folder;
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        folder = chooser.selectedFiles().constFirst();
    // Recorded after the real run, so the keys the handler typed and the sounds they caused are
    // counted.
    if (gTesting)
        gShown.push_back({kKindFolder, inTitle, inStartFolder, QMessageBox::NoIcon, kAnswerCancel,
                          folder.isEmpty() ? kAnswerCancel : kAnswerOk, sounds});
    // An accepted chooser with an empty path also counts as cancelled.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> CMessageBoxes::ChooseFile(QWidget* inParent, const QString& inTitle,
                                                 const QString& inStart, const QString& inFilter)
{
    return ChoosePath(kKindFile, inParent, inTitle, inStart, inFilter);
}

std::optional<QString> CMessageBoxes::ChooseSaveFile(QWidget* inParent, const QString& inTitle,
                                                     const QString& inStart,
                                                     const QString& inFilter)
{
    return ChoosePath(kKindSaveFile, inParent, inTitle, inStart, inFilter);
}

bool CMessageBoxes::Print(QWidget* inParent, QPrinter& ioPrinter)
{
    if (!gTesting)
    {
        QPrintDialog dialog(&ioPrinter, inParent);
        return dialog.exec() == QDialog::Accepted;
    }
    bool printing = false;
    // A missing handler, a wrong-kind answer or a handler returning false all leave the dialog
    // cancelled.
    if (std::optional<Answer> queued = TakeAnswer(kForPrint))
        printing = queued->mPrintHandler && queued->mPrintHandler(ioPrinter);
    gShown.push_back({kKindPrint, QString(), QString(), QMessageBox::NoIcon, kAnswerCancel,
                      printing ? kAnswerOk : kAnswerCancel, 0});
    return printing;
}

bool CMessageBoxes::OpenFolder(const QString& inFolder)
{
    if (!gTesting)
        return QDesktopServices::openUrl(QUrl::fromLocalFile(inFolder));
    // While testing, nothing opens and the call always succeeds.
    gShown.push_back(
        {kKindOpenFolder, QString(), inFolder, QMessageBox::NoIcon, kAnswerOk, kAnswerOk, 0});
    return true;
}

int CMessageBoxes::Run(QDialog& inDialog, CModalScanGuard::ETyping inTyping)
{
    int sounds = 0;
    // The placement and guard are made before the test branch, so a handler that types into the
    // dialog meets the guard and its sounds are counted.
    CPlacement placement(inDialog, inDialog.parentWidget());
    CModalScanGuard guard(inDialog, inTyping, sounds);
    if (!gTesting)
        return inDialog.exec();
    QStringList texts;
    // The record's text is every non-empty label of the dialog, one per line, in the order
    // findChildren returns them.
    for (const QLabel* label : inDialog.findChildren<QLabel*>())
    {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    // Nothing queued, or an answer of another kind, leaves the dialog rejected.
    int result = QDialog::Rejected;
    if (std::optional<Answer> queued = TakeAnswer(kForDialog))
    {
        if (queued->mHandler)
            result = queued->mHandler(inDialog);
        else
            result = queued->mButton == kAnswerOk ? QDialog::Accepted : QDialog::Rejected;
    }
    gShown.push_back({kKindDialog, inDialog.windowTitle(), texts.join(QLatin1Char('\n')),
                      QMessageBox::NoIcon, kAnswerCancel,
                      result == QDialog::Accepted ? kAnswerOk : kAnswerCancel, sounds});
    return result;
}

void CMessageBoxes::SetWarningSound(std::function<void()> inSound)
{
    gWarningSound = std::move(inSound);
}

void CMessageBoxes::SetTesting(bool inTesting)
{
    gTesting = inTesting;
}

bool CMessageBoxes::IsTesting()
{
    return gTesting;
}

void CMessageBoxes::SetNextAnswers(std::initializer_list<std::uint16_t> inAnswers)
{
    // One entry per box, taken in the order given.
    for (std::uint16_t answer : inAnswers)
        gAnswers.push_back({kForBox, answer, QString(), {}, {}, {}, {}});
}

void CMessageBoxes::SetNextFolder(const QString& inFolder)
{
    gAnswers.push_back({kForFolder, kAnswerOk, inFolder, {}, {}, {}, {}});
}

void CMessageBoxes::SetNextPrintHandler(std::function<bool(QPrinter&)> inHandler)
{
    gAnswers.push_back({kForPrint, kAnswerOk, QString(), {}, {}, std::move(inHandler), {}});
}

void CMessageBoxes::SetNextFile(const QString& inPath)
{
    gAnswers.push_back({kForFile, kAnswerOk, inPath, {}, {}, {}, {}});
}

void CMessageBoxes::SetNextDialogHandler(std::function<int(QDialog&)> inHandler)
{
    gAnswers.push_back({kForDialog, kAnswerOk, QString(), std::move(inHandler), {}, {}, {}});
}

void CMessageBoxes::SetNextBoxHandler(std::function<void(QMessageBox&)> inHandler)
{
    gAnswers.push_back({kForBox, kAnswerOk, QString(), {}, std::move(inHandler), {}, {}});
}

void CMessageBoxes::SetNextFolderHandler(std::function<void(QFileDialog&)> inHandler)
{
    gAnswers.push_back({kForFolder, kAnswerOk, QString(), {}, {}, {}, std::move(inHandler)});
}

void CMessageBoxes::SoundWarning()
{
    if (gWarningSound)
        gWarningSound();
    else
        QApplication::beep();
}

const std::vector<CMessageBoxes::Shown>& CMessageBoxes::GetShown()
{
    return gShown;
}

// The testing flag and the warning sound are left as they are.
void CMessageBoxes::Reset()
{
    gAnswers.clear();
    gShown.clear();
}
