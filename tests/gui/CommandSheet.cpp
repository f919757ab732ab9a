// Help > Command Barcodes and Check Scanner, File > Open Data Folder and the
// data file's path, with the real window and dialogs. What the sheet prints
// and saves is read back by zbar.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "Sheet/CCommandSheet.h"
#include "Sheet/CSheetWriter.h"
#include "Windows/CCommandSheetDlg.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CScannerCheckDlg.h"
#include "Windows/CTavorinRemoteDlg.h"
#include "support/CBarcodeReader.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{

// The nine commands and the scanner check, as the sheet must carry them.
std::vector<std::string> WholeSheet()
{
    // Sorted before return. Each check below compares a reader's whole result with this vector
    // using ==, so the order matters.
    std::vector<std::string> texts = {
        "%C127L", "%C123H", "%C126K", "%C125J", "%C124I",
        "%C120P", "%C121Q", "%C122R", "%C118S", CCommandSheet::kScannerCheckText};
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The menu's entries' texts, in order, separators left out.
QStringList MenuTexts(const CTavorinRemoteDlg& inWindow, const QString& inMenu)
{
    // Every top-level menu whose text equals inMenu, ampersand included, adds its entries. A name
    // that matches no menu gives an empty list.
    QStringList texts;
    for (QAction* action : inWindow.GetMenuBar()->actions())
    {
        if (action->text() != inMenu)
            continue;
        for (QAction* entry : action->menu()->actions())
        {
            if (!entry->isSeparator())
                texts << entry->text();
        }
    }
    return texts;
}

// The letter after '&'.
QChar Mnemonic(const QString& inText)
{
    // Only the first ampersand counts. A missing ampersand, or one at the very end, gives a null
    // QChar; 'Open Data &Folder' gives 'f'. The letter is lowercased so that F and f count as the
    // same letter.
    const qsizetype at = inText.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < inText.size() ? inText.at(at + 1).toLower() : QChar();
}

// Runs Help > Command Barcodes; inHandler plays the operator in the sheet.
void RunSheet(CTavorinRemoteDlg& inWindow, const std::function<void(CCommandSheetDlg&)>& inHandler)
{
    // The handler takes the next dialog, plays the operator while it is up and returns Rejected as
    // its result, so the dialog needs no real loop. Any other dialog aborts the whole test through
    // qFatal.
    CMessageBoxes::SetNextDialogHandler(
        [&inHandler](QDialog& inDialog)
        {
            auto* sheet = qobject_cast<CCommandSheetDlg*>(&inDialog);
            if (sheet == nullptr)
                qFatal("Command Barcodes did not run");
            inHandler(*sheet);
            return int(QDialog::Rejected);
        });
    inWindow.findChild<QAction*>(QStringLiteral("actionCommandBarcodes"))->trigger();
}

// Draws the SVG file at 4 pixels a bar module, as an independent renderer
// sees it, and reads its symbols.
std::vector<std::string> ReadSvg(const std::string& inPath, const CSheetScene& inScene)
{
    QSvgRenderer renderer(QString::fromStdString(inPath));
    // Four pixels to a module of mModule millimetres: a 0.25 mm module gives 16 pixels per
    // millimetre, so a scene 210 mm wide draws 3360 pixels wide.
    const double pixelsPerMillimetre = 4 / inScene.mModule;
    QImage image(qRound(inScene.mWidth * pixelsPerMillimetre),
                 qRound(inScene.mHeight * pixelsPerMillimetre), QImage::Format_Grayscale8);
    // Filled white before rendering, so any area the SVG leaves unpainted reads as paper.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // The reader takes a file, so the image is saved beside the SVG with .png added.
    const std::string png = inPath + ".png";
    image.save(QString::fromStdString(png));
    return CBarcodeReader::ReadImage(png);
}

// Types inText into inField, then Enter: characters beyond ASCII as a
// keyboard of another layout sends them, as text.
void TypeScanOfAnyLayout(QWidget* inField, const QString& inText)
{
    // ASCII characters go through keyClick as keys. Anything above 127 has no key to click, so it
    // is sent as a Key_unknown event that carries the character as text, as another layout's key
    // would arrive.
    QWidget* field = inField;
    for (QChar c : inText)
    {
        if (c.unicode() < 128)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class CommandSheet : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets its own temporary folder before its window starts.
    void init()
    {
        mTemp = std::make_unique<CTempFolder>();
        PrepareWindowTest(*mTemp);
    }

    void cleanup()
    {
        // The record of shown boxes is cleared before the folder is released.
        CMessageBoxes::Reset();
        mTemp.reset();
    }

    // Neither menu may repeat an access letter. Two entries without an ampersand both give a null
    // QChar, so they would count as a clash too.
    void menusOfferTheNewEntriesWithoutClashingLetters()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();

        const QStringList file = MenuTexts(*window, QStringLiteral("&File"));
        const QStringList help = MenuTexts(*window, QStringLiteral("&Help"));
        QVERIFY(file.contains(QStringLiteral("Open Data &Folder")));
        QCOMPARE(help,
                 (QStringList{QStringLiteral("Command &Barcodes..."),
                              QStringLiteral("Check &Scanner..."), QStringLiteral("&About")}));
        // Each menu is checked on its own, so a letter may appear in both File and Help.
        for (const QStringList& menu : {file, help})
        {
            std::set<QChar> letters;
            for (const QString& text : menu)
                QVERIFY2(letters.insert(Mnemonic(text)).second, qPrintable(text));
        }
    }

    // The label shows only the file name, while its tooltip and accessible description carry the
    // full path. All three follow a change of function through the menu.
    void dataFileNameCarriesItsFullPath()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        auto* name = Control<QLabel>(*window, kIdDataFileName);

        QCOMPARE(name->text(), QStringLiteral("LibraryCirculation2024-03-05.txt"));
        QCOMPARE(name->toolTip().toStdString(), DayFilePath("LibraryCirculation"));
        QCOMPARE(name->accessibleDescription(), name->toolTip());

        window->findChild<QAction*>(QStringLiteral("actionAssetItems"))->trigger();
        QCOMPARE(name->text(), QStringLiteral("AssetItems2024-03-05.txt"));
        QCOMPARE(name->toolTip().toStdString(), DayFilePath("AssetItems"));
        QCOMPARE(name->accessibleDescription(), name->toolTip());
    }

    // Patrons get their own folder, which is stored with a trailing slash yet compared without
    // one. Open Data Folder runs once under the first function and once after switching to Scan
    // Patrons, and each run records the folder it asked for.
    void openDataFolderOpensTheCurrentFunctionsFolder()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        const std::string patrons = mTemp->File("patron scans");
        std::filesystem::create_directory(patrons);
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        std::snprintf(preferences.dataFolder[kFolderKindPatrons], kPathSize, "%s/",
                      patrons.c_str());
        CPreferencesManager::Save(&preferences);
        auto window = StartWindow();
        QAction* open = window->findChild<QAction*>(QStringLiteral("actionOpenDataFolder"));

        open->trigger();
        window->findChild<QAction*>(QStringLiteral("actionScanPatrons"))->trigger();
        open->trigger();

        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{2});
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindOpenFolder);
        QCOMPARE(shown[0].mText.toStdString(),
                 std::filesystem::path(DayFilePath("LibraryCirculation")).parent_path().string());
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindOpenFolder);
        QCOMPARE(shown[1].mText.toStdString(), patrons);
    }

    void aDayFileThatDidNotOpenStillShowsItsPathAndFolder()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        // a folder where the day's file should be: it cannot be opened
        std::filesystem::create_directories(DayFilePath("LibraryCirculation"));
        auto window = StartWindow();
        auto* name = Control<QLabel>(*window, kIdDataFileName);
        // Cleared after start, so only the open-folder request is counted and not what the failed
        // open showed.
        CMessageBoxes::Reset();

        window->findChild<QAction*>(QStringLiteral("actionOpenDataFolder"))->trigger();

        QCOMPARE(name->text(), QStringLiteral("LibraryCirculation2024-03-05.txt"));
        QCOMPARE(name->toolTip().toStdString(), DayFilePath("LibraryCirculation"));
        QCOMPARE(name->accessibleDescription(), name->toolTip());
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindOpenFolder);
        QCOMPARE(shown[0].mText.toStdString(),
                 std::filesystem::path(DayFilePath("LibraryCirculation")).parent_path().string());
    }

    // In a single run of the sheet, the scene is copied, the sheet prints to a PDF through a print
    // handler, and it saves twice: once as SVG and once under a name with no suffix.
    void theSheetPrintsAndSavesWhatTheToolWrites()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        const std::string printed = mTemp->File("printed.pdf");
        const std::string svg = mTemp->File("sheet.svg");
        const std::string pdf = mTemp->File("sheet"); // the chooser gave no suffix
        std::unique_ptr<CSheetScene> scene;

        RunSheet(*window,
                 [&](CCommandSheetDlg& inSheet)
                 {
                     // Copied while the sheet is up, so the saved files can be checked against it
                     // after the dialog has gone.
                     scene = std::make_unique<CSheetScene>(inSheet.GetScene());
                     QCOMPARE(inSheet.windowTitle(), QStringLiteral("Command Barcodes"));
                     CMessageBoxes::SetNextPrintHandler(
                         [&printed](QPrinter& ioPrinter)
                         {
                             ioPrinter.setOutputFormat(QPrinter::PdfFormat);
                             ioPrinter.setOutputFileName(QString::fromStdString(printed));
                             return true;
                         });
                     inSheet.findChild<QPushButton*>(QStringLiteral("printButton"))->click();
                     CMessageBoxes::SetNextFile(QString::fromStdString(svg));
                     inSheet.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
                     CMessageBoxes::SetNextFile(QString::fromStdString(pdf));
                     inSheet.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
                 });

        QVERIFY(scene);
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{4}); // print, save, save, the sheet
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindPrint);
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindSaveFile);
        QCOMPARE(shown[3].mKind, CMessageBoxes::kKindDialog);
        // Qt's printing, at actual size, read back from the paper's image
        QVERIFY(CBarcodeReader::ReadPdf(printed) == WholeSheet());
        QVERIFY(CTempFolder::ReadFile(svg) == CSheetWriter::ToSvg(*scene));
        // The SVG is checked twice: byte for byte against the writer, and as drawn by Qt's SVG
        // renderer and read back by the barcode reader.
        QVERIFY(ReadSvg(svg, *scene) == WholeSheet());
        QVERIFY(CTempFolder::ReadFile(pdf + ".pdf") == CSheetWriter::ToPdf(*scene));
        // The suffixless name must come out as a .pdf file, with nothing saved under the bare
        // name.
        QVERIFY(!std::filesystem::exists(pdf));
    }

    void aSaveThatFailsIsToldAndLeavesNoFile()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        // The folder gone is never created, so the save cannot make its file. The warning must
        // name the path, and no folder may be left behind.
        const std::string path = mTemp->File("gone/sheet.pdf");

        RunSheet(*window,
                 [&](CCommandSheetDlg& inSheet)
                 {
                     CMessageBoxes::SetNextFile(QString::fromStdString(path));
                     inSheet.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
                     // cancelled: nothing printed, nothing told
                     inSheet.findChild<QPushButton*>(QStringLiteral("printButton"))->click();
                 });

        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{4}); // save, its warning, print, the sheet
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindWarning);
        QVERIFY(shown[1].mText.contains(QString::fromStdString(path)));
        QCOMPARE(shown[2].mKind, CMessageBoxes::kKindPrint);
        QCOMPARE(shown[2].mAnswer, CMessageBoxes::kAnswerCancel);
        QVERIFY(!std::filesystem::exists(mTemp->File("gone")));
    }

    // The dialog runs modally through exec, as it does for the operator, so a zero timer queues
    // the typing into the dialog's own loop. The check, the same keys as another layout gives
    // them, and the check again are typed in turn. Nothing may reach the main window, its day file
    // or its beeper.
    void theScannerCheckTellsAMatchFromALayoutsChange()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        const std::string before = DayFileBytes("LibraryCirculation");
        const QString check = QString::fromLatin1(CCommandSheet::kScannerCheckText);
        // the same keys on a French layout, as the X server's layout gives them
        const QString french = QStringLiteral("Qw\u00e0\u00e7)Ay&_:Z,\u00e9\u00e8!Wa\"-5?q'(zY");
        QStringList verdicts;
        bool fieldKept = false;
        bool closedByEnter = false;

        CMessageBoxes::SetNextDialogHandler(
            [&](QDialog& inDialog)
            {
                auto* dialog = qobject_cast<CScannerCheckDlg*>(&inDialog);
                if (dialog == nullptr)
                    qFatal("Check Scanner did not run");
                // modal, as it runs for the operator
                QTimer::singleShot(0, dialog,
                                   [&, dialog]
                                   {
                                       for (const QString& scan : {check, french, check})
                                       {
                                           TypeScanOfAnyLayout(dialog->GetField(), scan);
                                           verdicts << dialog->GetVerdict();
                                           // Collected with |=, so a single scan that left text in
                                           // the field, or closed the dialog, fails the test.
                                           fieldKept |= !dialog->GetField()->text().isEmpty();
                                           closedByEnter |= !dialog->isVisible();
                                       }
                                       // Rejecting closes the dialog once all three scans are
                                       // done, which ends exec and with it the handler.
                                       dialog->reject();
                                   });
                return dialog->exec();
            });
        window->findChild<QAction*>(QStringLiteral("actionCheckScanner"))->trigger();

        QCOMPARE(verdicts.size(), 3);
        QVERIFY2(verdicts[0].contains(QStringLiteral("arrived exactly")), qPrintable(verdicts[0]));
        QVERIFY2(verdicts[1].contains(QStringLiteral("differs")), qPrintable(verdicts[1]));
        QVERIFY(verdicts[1].contains(QStringLiteral("Printed: ") + check));
        QVERIFY(verdicts[1].contains(QStringLiteral("Arrived: ") + french));
        QVERIFY(verdicts[1].contains(QStringLiteral("keyboard layout to the desktop's")));
        // The third scan repeats the first, so its verdict must match the first exactly, with
        // nothing carried over from the mismatch.
        QCOMPARE(verdicts[2], verdicts[0]);
        QVERIFY(!fieldKept);
        QVERIFY(!closedByEnter);
        // nothing of it went anywhere else
        QCOMPARE(CMessageBoxes::GetShown().back().mSounds, 0);
        QCOMPARE(window->GetActiveEntryField()->text(), QString());
        QVERIFY(DayFileBytes("LibraryCirculation") == before);
        QCOMPARE(window->GetBeepCount(), 0);
    }

    // The scanner check's text must land in a scan field whole, with no character dropped and
    // nothing cut short.
    void theScanFieldsTakeTheScannerCheckWhole()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        const QString check = QString::fromLatin1(CCommandSheet::kScannerCheckText);

        QTest::keyClicks(window->GetActiveEntryField(), check);

        QCOMPARE(window->GetActiveEntryField()->text(), check);
    }

private:
    // Created in init, passed to PrepareWindowTest, and released in cleanup after the box record
    // is cleared.
    std::unique_ptr<CTempFolder> mTemp;
};

QTEST_MAIN(CommandSheet)
#include "CommandSheet.moc"
