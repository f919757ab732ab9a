/*
 * Checks CMessageBoxes in two ways. With testing on, no box is shown: each call is added to the
 * list that GetShown returns and answered from queued answers or a default, and the tests read
 * back what each entry recorded. With testing off, real QMessageBox windows appear, and WhenModal
 * drives them by posting a check that runs inside the box's own modal loop. init turns testing on
 * and calls Reset before every test, and theRealBoxes turns testing off only for its own run.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "Windows/CMessageBoxes.h"

namespace
{
// Runs inCheck on the modal box once it is open, inside its own loop.
void WhenModal(std::function<void(QMessageBox&)> inCheck)
{
    // Being queued, the lambda runs only when an event loop next handles events, which is the
    // modal loop of the box call that follows, so WhenModal must be called before that call or the
    // call would block with nothing to close it.
    QMetaObject::invokeMethod(
        qApp,
        [inCheck]
        {
            // If no box is modal, QVERIFY fails the test and returns from the lambda without
            // calling inCheck.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            inCheck(*box);
        },
        Qt::QueuedConnection);
}
} // namespace

class MessageBoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Set before Reset so the cleared record and queues belong to the recording mode that
        // every test except theRealBoxes expects.
        CMessageBoxes::SetTesting(true);
        CMessageBoxes::Reset();
    }

    void eachBoxIsRecordedAsBuilt()
    {
        // The carriage return is recorded unchanged here (see the mText check below), while the
        // real box in theRealBoxes shows only the line feed.
        const QString text = QStringLiteral("First.\r\nSecond.");
        CMessageBoxes::Warning(nullptr, text);
        CMessageBoxes::Information(nullptr, QStringLiteral("Welcome"), QStringLiteral("Hello"));
        // With nothing queued, a question is answered No.
        QCOMPARE(CMessageBoxes::Question(nullptr, QStringLiteral("Erase Scans"),
                                         QStringLiteral("Sure?")),
                 CMessageBoxes::kAnswerNo);

        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t(3));
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindWarning);
        // A Warning given no caption is recorded with this one.
        QCOMPARE(shown[0].mCaption, QStringLiteral("Corvale Remote"));
        QCOMPARE(shown[0].mText, text);
        QCOMPARE(shown[0].mIcon, QMessageBox::Warning);
        QCOMPARE(shown[0].mDefaultAnswer, CMessageBoxes::kAnswerOk);
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindInformation);
        QCOMPARE(shown[1].mCaption, QStringLiteral("Welcome"));
        QCOMPARE(shown[1].mIcon, QMessageBox::Information);
        QCOMPARE(shown[2].mKind, CMessageBoxes::kKindQuestion);
        // A question carries the warning icon, not a question icon.
        QCOMPARE(shown[2].mIcon, QMessageBox::Warning);
        QCOMPARE(shown[2].mDefaultAnswer, CMessageBoxes::kAnswerNo);
        QCOMPARE(shown[2].mAnswer, CMessageBoxes::kAnswerNo);
    }

    void answersAreTakenInOrder()
    {
        // Answers of different kinds share one queue: Yes, then a folder, then No, consumed in
        // that order by the three calls below.
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerYes});
        CMessageBoxes::SetNextFolder(QStringLiteral("/srv/scans"));
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerNo});
        QCOMPARE(CMessageBoxes::Question(nullptr, "Erase Scans", "Sure?"),
                 CMessageBoxes::kAnswerYes);
        QCOMPARE(CMessageBoxes::ChooseFolder(nullptr, "Choose", "/home"),
                 std::optional<QString>(QStringLiteral("/srv/scans")));
        QCOMPARE(CMessageBoxes::Question(nullptr, "Erase Scans", "Sure?"),
                 CMessageBoxes::kAnswerNo);
        // nothing queued: the default answers
        QCOMPARE(CMessageBoxes::ChooseFolder(nullptr, "Choose", "/home"), std::nullopt);
        QCOMPARE(CMessageBoxes::Question(nullptr, "Erase Scans", "Sure?"),
                 CMessageBoxes::kAnswerNo);
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t(5));
        // Entry 1 is the first ChooseFolder: its caption becomes mCaption and its starting folder
        // becomes mText.
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindFolder);
        QCOMPARE(shown[1].mCaption, QStringLiteral("Choose"));
        QCOMPARE(shown[1].mText, QStringLiteral("/home"));
        // Entry 3, the ChooseFolder with nothing queued, is recorded as Cancel.
        QCOMPARE(shown[3].mAnswer, CMessageBoxes::kAnswerCancel);
    }

    void anAnswerForAnotherKindOfBoxIsNotUsed()
    {
        CMessageBoxes::SetNextFolder(QStringLiteral("/srv"));
        // A queued folder at the head does not answer a question, which gets its default No, and
        // it is not kept for the ChooseFolder after it either.
        QCOMPARE(CMessageBoxes::Question(nullptr, "Erase Scans", "Sure?"),
                 CMessageBoxes::kAnswerNo);
        QCOMPARE(CMessageBoxes::ChooseFolder(nullptr, "Choose", "/home"), std::nullopt);
    }

    void dialogsAreHandedToTheTest()
    {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Some Dialog"));
        new QLabel(QStringLiteral("One"), &dialog);
        new QLabel(QStringLiteral("Two"), &dialog);
        // This handler answers the first Run only. The second Run takes the queued Ok as Accepted,
        // and the third, with nothing queued, gives Rejected, recorded as Cancel.
        CMessageBoxes::SetNextDialogHandler(
            [](QDialog& inDialog)
            {
                inDialog.accept();
                return inDialog.result();
            });
        QCOMPARE(CMessageBoxes::Run(dialog), int(QDialog::Accepted));
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerOk});
        QCOMPARE(CMessageBoxes::Run(dialog), int(QDialog::Accepted));
        QCOMPARE(CMessageBoxes::Run(dialog), int(QDialog::Rejected));
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t(3));
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindDialog);
        QCOMPARE(shown[0].mCaption, QStringLiteral("Some Dialog"));
        // A dialog's mText joins its labels' texts with a line feed, in the order the labels were
        // created.
        QCOMPARE(shown[0].mText, QStringLiteral("One\nTwo"));
        QCOMPARE(shown[2].mAnswer, CMessageBoxes::kAnswerCancel);
    }

    void theRealBoxes()
    {
        // Real boxes from here on; they are not recorded, as the empty check at the end confirms.
        CMessageBoxes::SetTesting(false);
        WhenModal(
            [](QMessageBox& inBox)
            {
                QCOMPARE(inBox.windowTitle(), QStringLiteral("Corvale Remote"));
                QCOMPARE(inBox.icon(), QMessageBox::Warning);
                // the operator sees no carriage return
                QCOMPARE(inBox.text(), QStringLiteral("First.\nSecond."));
                QCOMPARE(inBox.textFormat(), Qt::PlainText);
                // Clicking OK ends the modal loop so Warning returns.
                inBox.button(QMessageBox::Ok)->click();
            });
        CMessageBoxes::Warning(nullptr, QStringLiteral("First.\r\nSecond."));

        // Enter takes the default No; Escape answers No as well
        for (int key : {Qt::Key_Return, Qt::Key_Escape})
        {
            WhenModal(
                [key](QMessageBox& inBox)
                {
                    // In both rounds the default button is No, so Return and Escape each give No.
                    QCOMPARE(inBox.defaultButton(), inBox.button(QMessageBox::No));
                    QTest::keyClick(&inBox, static_cast<Qt::Key>(key));
                });
            QCOMPARE(CMessageBoxes::Question(nullptr, "Erase Scans", "Sure?"),
                     CMessageBoxes::kAnswerNo);
        }
        WhenModal([](QMessageBox& inBox) { inBox.button(QMessageBox::Yes)->click(); });
        QCOMPARE(CMessageBoxes::Question(nullptr, "Erase Scans", "Sure?"),
                 CMessageBoxes::kAnswerYes);
        QVERIFY(CMessageBoxes::GetShown().empty());
        // Restores recording for any later use within this process.
        CMessageBoxes::SetTesting(true);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "MessageBoxes.moc"
