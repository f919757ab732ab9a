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

#include "Windows/CScanEntryEdit.h"
#include "Windows/CWindowResources.h"

namespace
{
// What a queued answer is for
constexpr std::uint16_t kForBox = 0;
constexpr std::uint16_t kForFolder = 1;
constexpr std::uint16_t kForDialog = 2;
constexpr std::uint16_t kForFile = 3;
constexpr std::uint16_t kForPrint = 4;

struct Answer
{
    std::uint16_t mFor;
    std::uint16_t mButton;
    QString mFolder;
    std::function<int(QDialog&)> mHandler;
    std::function<void(QMessageBox&)> mBoxHandler;
    std::function<bool(QPrinter&)> mPrintHandler;
};

bool gTesting = false;
std::deque<Answer> gAnswers;
std::vector<CMessageBoxes::Shown> gShown;
std::function<void()> gWarningSound;

// While a box or dialog is up the operator may scan the next copy into it,
// eyes on the books. Its keys answer nothing and reach no scan field: each
// printable key is swallowed, and each scan typed (a run of them ended by
// Enter or a pause) sounds the warning. A bare Enter, Escape, Tab and the
// Alt mnemonics work as usual. Places the window too: centred on its owner's
// window, on the screen while there is none to be seen.
class CModalGuard : public QObject
{
public:
    CModalGuard(QWidget& inWindow, QWidget* inOwner, int& ioSounds, bool inTakesScans = false)
        : mWindow(inWindow), mOwner(inOwner != nullptr ? inOwner->window() : nullptr),
          mSounds(ioSounds), mTakesScans(inTakesScans)
    {
        mPause.setSingleShot(true);
        mPause.setInterval(CMessageBoxes::kScanPauseMilliseconds);
        connect(&mPause, &QTimer::timeout, this, [this] { EndRun(); });
        qApp->installEventFilter(this);
    }

    ~CModalGuard() override { qApp->removeEventFilter(this); }

    void Sound()
    {
        ++mSounds;
        if (gWarningSound)
            gWarningSound();
        else
            QApplication::beep();
    }

protected:
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override
    {
        // a message box takes its size as it shows
        if (inWatched == &mWindow &&
            (inEvent->type() == QEvent::Show || inEvent->type() == QEvent::Resize))
            Place();
        if (mTakesScans ||
            (inEvent->type() != QEvent::KeyPress && inEvent->type() != QEvent::KeyRelease))
            return false;
        auto* widget = qobject_cast<QWidget*>(inWatched);
        if (widget == nullptr || widget->window() != &mWindow)
            return false;
        const auto* key = static_cast<QKeyEvent*>(inEvent);
        if (CScanEntryEdit::IsTyping(*key))
        {
            if (key->type() == QEvent::KeyPress)
            {
                mInRun = true;
                mPause.start();
            }
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mInRun)
        {
            if (key->type() == QEvent::KeyPress)
                EndRun();
            return true;
        }
        return false;
    }

private:
    void EndRun()
    {
        mPause.stop();
        if (!mInRun)
            return;
        mInRun = false;
        Sound();
    }

    void Place()
    {
        QRect area;
        if (mOwner != nullptr && mOwner->isVisible())
            area = mOwner->frameGeometry();
        else if (QScreen* screen = mOwner != nullptr ? mOwner->screen() : mWindow.screen())
            area = screen->availableGeometry();
        if (area.isEmpty())
            return;
        QRect frame = mWindow.frameGeometry();
        frame.moveCenter(area.center());
        mWindow.move(frame.topLeft());
    }

    QWidget& mWindow;
    QPointer<QWidget> mOwner;
    int& mSounds;
    QTimer mPause;
    bool mInRun = false;
    bool mTakesScans;
};

// The next queued answer if it fits inFor (a dialog also takes a button);
// one that does not fit is dropped, since the test expected another box and
// will see so in the record.
std::optional<Answer> TakeAnswer(std::uint16_t inFor)
{
    if (gAnswers.empty())
        return std::nullopt;
    Answer answer = gAnswers.front();
    gAnswers.pop_front();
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
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(inDefault);
    box.setEscapeButton(inDefault);
    box.setObjectName(QStringLiteral("messageBox"));
    int sounds = 0;
    CModalGuard guard(box, inParent, sounds);
    // the exclamation box warns as it appears
    if (inIcon == QMessageBox::Warning)
        guard.Sound();
    if (!gTesting)
        return AnswerOf(static_cast<QMessageBox::StandardButton>(box.exec()));

    std::uint16_t answer = AnswerOf(inDefault);
    if (std::optional<Answer> queued = TakeAnswer(kForBox))
    {
        if (queued->mBoxHandler)
        {
            QTimer::singleShot(0, &box, [&box, &queued] { queued->mBoxHandler(box); });
            answer = AnswerOf(static_cast<QMessageBox::StandardButton>(box.exec()));
        }
        else
            answer = queued->mButton;
    }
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
        const QString path =
            inKind == CMessageBoxes::kKindSaveFile
                ? QFileDialog::getSaveFileName(inParent, inTitle, inStart, inFilter)
                : QFileDialog::getOpenFileName(inParent, inTitle, inStart, inFilter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }
    std::optional<QString> chosen;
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
    if (!gTesting)
    {
        const QString folder = QFileDialog::getExistingDirectory(inParent, inTitle, inStartFolder,
                                                                 QFileDialog::ShowDirsOnly);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    }
    std::optional<QString> chosen;
    if (std::optional<Answer> queued = TakeAnswer(kForFolder))
        chosen = queued->mFolder;
    gShown.push_back({kKindFolder, inTitle, inStartFolder, QMessageBox::NoIcon, kAnswerCancel,
                      chosen ? kAnswerOk : kAnswerCancel, 0});
    return chosen;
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
    gShown.push_back(
        {kKindOpenFolder, QString(), inFolder, QMessageBox::NoIcon, kAnswerOk, kAnswerOk, 0});
    return true;
}

int CMessageBoxes::Run(QDialog& inDialog, bool inTakesScans)
{
    int sounds = 0;
    CModalGuard guard(inDialog, inDialog.parentWidget(), sounds, inTakesScans);
    if (!gTesting)
        return inDialog.exec();
    QStringList texts;
    for (const QLabel* label : inDialog.findChildren<QLabel*>())
    {
        if (!label->text().isEmpty())
            texts << label->text();
    }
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
    for (std::uint16_t answer : inAnswers)
        gAnswers.push_back({kForBox, answer, QString(), {}, {}, {}});
}

void CMessageBoxes::SetNextFolder(const QString& inFolder)
{
    gAnswers.push_back({kForFolder, kAnswerOk, inFolder, {}, {}, {}});
}


void CMessageBoxes::SetNextPrintHandler(std::function<bool(QPrinter&)> inHandler)
{
    gAnswers.push_back({kForPrint, kAnswerOk, QString(), {}, {}, std::move(inHandler)});
}

void CMessageBoxes::SetNextFile(const QString& inPath)
{
    gAnswers.push_back({kForFile, kAnswerOk, inPath, {}, {}, {}});
}

void CMessageBoxes::SetNextDialogHandler(std::function<int(QDialog&)> inHandler)
{
    gAnswers.push_back({kForDialog, kAnswerOk, QString(), std::move(inHandler), {}, {}});
}

void CMessageBoxes::SetNextBoxHandler(std::function<void(QMessageBox&)> inHandler)
{
    gAnswers.push_back({kForBox, kAnswerOk, QString(), {}, std::move(inHandler), {}});
}

const std::vector<CMessageBoxes::Shown>& CMessageBoxes::GetShown()
{
    return gShown;
}

void CMessageBoxes::Reset()
{
    gAnswers.clear();
    gShown.clear();
}
