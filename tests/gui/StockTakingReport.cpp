// The Stock-Taking Report dialog opened from the File menu beside a station
// that keeps its day's file: the list and files chosen through the answerable
// choosers, marks ticked, the report saved as HTML and CSV (read back by a
// strict XML reader and as text) and printed to a PDF file.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include "CrossPlatform/FSCTypes.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CStockTakingDlg.h"
#include "Windows/CTavorinRemoteDlg.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{

// A status column, quoting and a semicolon inside a quoted title.
const char* const kShelfList = "barcode;title;status\r\n"
                               "1001;Emma;Available\r\n"
                               "1002;\"Pride; Prejudice\";Available\r\n"
                               "1003;Ulysses;Checked out\r\n"
                               "1004;Dracula;Available\r\n"
                               "1005;Beowulf;Available\r\n"
                               "1006;Middlemarch;Lost\r\n"
                               "1007;Persuasion;Available\r\n";

// Each table of an HTML report by the heading before it: the header row,
// then the rows of cells. The reader refuses anything that is not
// well-formed.
std::map<QString, std::vector<QStringList>> ReadTables(const QString& inPage, QString& outError)
{
    // Rows are appended in document order under the latest h2 text, so the th header row comes
    // first. Rows before any h2 go under an empty heading.
    std::map<QString, std::vector<QStringList>> tables;
    QXmlStreamReader reader(inPage);
    QString heading;
    QStringList row;
    // After an error atEnd becomes true, so the loop also stops on a page that is not well-formed.
    while (!reader.atEnd())
    {
        reader.readNext();
        // readElementText reads through the element's end tag, so the loop never sees the end of
        // an h2, td or th. Markup nested inside one of them makes the reader fail.
        if (reader.isStartElement() && reader.name() == QLatin1String("h2"))
            heading = reader.readElementText();
        else if (reader.isStartElement() && reader.name() == QLatin1String("tr"))
            row.clear();
        else if (reader.isStartElement() &&
                 (reader.name() == QLatin1String("td") || reader.name() == QLatin1String("th")))
            row << reader.readElementText();
        else if (reader.isEndElement() && reader.name() == QLatin1String("tr"))
            tables[heading].push_back(row);
    }
    // Set only when reading failed, so the caller can compare it with an empty string.
    if (reader.hasError())
        outError = reader.errorString();
    return tables;
}

// Top-level items of the mark tree are column names and their children are that column's values.
// Returns the first child matching inValue under the column named inColumn, or null. The inner
// loop's condition checks the name, so other columns are skipped without a pass.
QTreeWidgetItem* FindValue(QTreeWidget* inTree, const QString& inColumn, const QString& inValue)
{
    for (int column = 0; column < inTree->topLevelItemCount(); ++column)
    {
        QTreeWidgetItem* columnItem = inTree->topLevelItem(column);
        for (int value = 0; columnItem->text(0) == inColumn && value < columnItem->childCount();
             ++value)
        {
            if (columnItem->child(value)->text(0) == inValue)
                return columnItem->child(value);
        }
    }
    return nullptr;
}

// The tab titles of the dialog's tables.
QStringList TabTitles(const CStockTakingDlg& inDialog)
{
    QStringList titles;
    for (int tab = 0; tab < inDialog.GetTables()->count(); ++tab)
        titles << inDialog.GetTables()->tabText(tab);
    return titles;
}

} // namespace

// Start, TypeScan, DayFilePath, mFolder and mWindow used below all come from this base.
class StockTakingReport : public CWindowTest
{
    Q_OBJECT

private slots:
    void reportBesideTheStationSavedAndPrinted()
    {
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        // 1004 before 1002; 1003 is checked out; a trailing space on 1005
        for (const char* scan : {"1001", "1004", "1002", "1003", "9999", "1005 "})
            TypeScan(QString::fromLatin1(scan));
        const std::string inventory = DayFilePath("LibraryInventory");
        const std::string copies = DayFilePath("LibraryCopies");
        CTempFolder::WriteFile(copies, "1005\r\n");
        // Kept to prove afterwards that the dialog neither changed nor closed the station's file.
        const std::string inventoryBytes = CTempFolder::ReadFile(inventory);
        const std::string list = mFolder->File("shelf.csv");
        CTempFolder::WriteFile(list, kShelfList);
        const QString pdf = QString::fromStdString(mFolder->File("report.pdf"));
        // Clears the record of shown boxes, so the kinds compared later are this test's alone.
        CMessageBoxes::Reset();

        QStringList files;
        QStringList tabs;
        QString problems;
        int dialogs = 0;
        // Everything is done from inside the handler, while the dialog is up. The int it returns
        // stands for the dialog's result.
        CMessageBoxes::SetNextDialogHandler(
            [&](QDialog& inDialog)
            {
                ++dialogs;
                auto* dialog = qobject_cast<CStockTakingDlg*>(&inDialog);
                // Any other dialog is rejected but still counted, so the count of 1 below catches
                // it.
                if (dialog == nullptr)
                    return int(QDialog::Rejected);
                // Read before anything is chosen, so these are the files the dialog offers by
                // default.
                for (int row = 0; row < dialog->GetFileList()->count(); ++row)
                    files << dialog->GetFileList()->item(row)->text();

                // Answers the list chooser that the next click opens.
                CMessageBoxes::SetNextFile(QString::fromStdString(list));
                dialog->GetChooseListButton()->click();
                // Ticking Checked out makes scanned 1003 "marked but found". Ticking Lost keeps
                // unscanned 1006 out of Missing, which leaves only 1007.
                for (const char* status : {"Checked out", "Lost"})
                {
                    QTreeWidgetItem* item =
                        FindValue(dialog->GetMarkTree(), QStringLiteral("status"),
                                  QString::fromLatin1(status));
                    if (item != nullptr)
                        item->setCheckState(0, Qt::Checked);
                }
                // Read right after the marks, before the stray scan and the saves.
                tabs = TabTitles(*dialog);
                problems = dialog->GetProblems()->text();

                // a copy scanned into the dialog reaches nothing
                QTest::keyClicks(dialog->GetFileList(), QStringLiteral("1008"));
                QTest::keyClick(dialog->GetFileList(), Qt::Key_Return);
                if (dialog->GetFileList()->count() != files.size())
                    qWarning("the scan changed the files");

                // A name without an extension; it is read back below as report.html. The second
                // save's .csv name gives the CSV form.
                CMessageBoxes::SetNextFile(QString::fromStdString(mFolder->File("report")));
                dialog->GetSaveButton()->click();
                CMessageBoxes::SetNextFile(QString::fromStdString(mFolder->File("report.csv")));
                dialog->GetSaveButton()->click();
                // Stands in for the print chooser: it points the printer at a PDF file and reports
                // it as accepted.
                CMessageBoxes::SetNextPrintHandler(
                    [&pdf](QPrinter& ioPrinter)
                    {
                        ioPrinter.setOutputFormat(QPrinter::PdfFormat);
                        ioPrinter.setOutputFileName(pdf);
                        return true;
                    });
                dialog->GetPrintButton()->click();
                // Closing the dialog ends the exec that the menu action started.
                return int(QDialog::Rejected);
            });
        // The action is found by object name, and the handler above runs before trigger returns.
        mWindow->findChild<QAction*>(QStringLiteral("actionStockTakingReport"))->trigger();

        QCOMPARE(dialogs, 1);
        // today's files of the stock-taking functions that exist, by default
        QCOMPARE(files,
                 (QStringList{QString::fromStdString(inventory), QString::fromStdString(copies)}));
        QCOMPARE(problems, QString());
        // The one each: 1007 missing, 9999 unexpected, 1005 duplicated, 1004 scanned before 1002,
        // and 1003 marked yet scanned.
        QCOMPARE(tabs, (QStringList{"missing (1)", "unexpected (1)", "duplicates (1)",
                                    "out of order (1)", "marked but found (1)"}));

        // the scan typed into the dialog sounded and reached no scan field
        const auto& shown = CMessageBoxes::GetShown();
        QVERIFY(!shown.empty());
        const CMessageBoxes::Shown& report = shown.back();
        QCOMPARE(report.mKind, CMessageBoxes::kKindDialog);
        QCOMPARE(report.mCaption, QStringLiteral("Stock-Taking Report"));
        // The one sound comes from the stray scan typed into the dialog.
        QCOMPARE(report.mSounds, 1);
        std::vector<std::uint16_t> kinds;
        for (const CMessageBoxes::Shown& box : shown)
            kinds.push_back(box.mKind);
        // The list chooser, two saves and the print come first. The dialog's own entry comes last,
        // recorded after the boxes opened from inside it.
        QCOMPARE(kinds, (std::vector<std::uint16_t>{
                            CMessageBoxes::kKindFile, CMessageBoxes::kKindSaveFile,
                            CMessageBoxes::kKindSaveFile, CMessageBoxes::kKindPrint,
                            CMessageBoxes::kKindDialog}));

        // the station kept its file, unchanged, and goes on recording
        QCOMPARE(CTempFolder::ReadFile(inventory), inventoryBytes);
        TypeScan(QStringLiteral("1010"));
        // The station appends a new scan after the dialog, one line ending in CRLF.
        QCOMPARE(CTempFolder::ReadFile(inventory), inventoryBytes + "1010\r\n");

        // the HTML page: its tables read back by a strict reader
        const std::string html = CTempFolder::ReadFile(mFolder->File("report.html"));
        QString error;
        const auto tables = ReadTables(QString::fromStdString(html), error);
        QCOMPARE(error, QString());
        const QString file = QString::fromStdString(inventory);
        const std::map<QString, std::vector<QStringList>> expected = {
            {"Missing (1)", {{"barcode", "title", "status"}, {"1007", "Persuasion", "Available"}}},
            {"Unexpected (1)", {{"barcode", "file", "line"}, {"9999", file, "5"}}},
            {"Duplicates (1)",
             {{"barcode", "file", "line", "times scanned", "title", "status"},
              {"1005", file, "6", "2", "Beowulf", "Available"}}},
            {"Out of order (1)",
             {{"barcode", "file", "line", "belongs after", "title", "status"},
              {"1004", file, "2", "1002", "Dracula", "Available"}}},
            {"Marked but found (1)",
             {{"barcode", "file", "line", "title", "status"},
              {"1003", file, "4", "Ulysses", "Checked out"}}},
        };
        QCOMPARE(tables, expected);
        // the date the tests pin; nothing run or fetched from elsewhere
        QVERIFY(html.find("2024-03-05") != std::string::npos);
        for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "<link"})
            QVERIFY2(html.find(outside) == std::string::npos, outside);

        // Commas and CRLF are used even though the list was read with semicolons. Missing rows
        // leave file and line empty, and unexpected rows leave title and status empty.
        QCOMPARE(CTempFolder::ReadFile(mFolder->File("report.csv")),
                 "problem,barcode,file,line,title,status\r\n"
                 "missing,1007,,,Persuasion,Available\r\n"
                 "unexpected,9999," +
                     inventory +
                     ",5,,\r\n"
                     "duplicate,1005," +
                     inventory +
                     ",6,Beowulf,Available\r\n"
                     "out-of-order,1004," +
                     inventory +
                     ",2,Dracula,Available\r\n"
                     "marked-but-found,1003," +
                     inventory + ",4,Ulysses,Checked out\r\n");

        const std::string printed = CTempFolder::ReadFile(pdf.toStdString());
        // rfind from position 0 checks that the file starts with the PDF header.
        QVERIFY(printed.rfind("%PDF-", 0) == 0);
        QVERIFY(printed.find("%%EOF") != std::string::npos);
        // Each accepted form needs a delimiter after "/Page", so "/Pages" alone does not pass. At
        // least one page object must be present.
        QVERIFY(printed.find("/Type /Page\n") != std::string::npos ||
                printed.find("/Type /Page\r") != std::string::npos ||
                printed.find("/Type /Page ") != std::string::npos ||
                printed.find("/Type /Page/") != std::string::npos);
    }

    void aFileThatIsNoListIsRefusedAndFilesComeAndGo()
    {
        // A circulation start makes no stock-taking file today, so the dialog lists none.
        QVERIFY(Start(kFunctionLibraryCirculation, kModeCheckIn));
        const std::string noList = mFolder->File("shelf.tsv");
        // Tab-separated text with a header row is not taken as a list.
        CTempFolder::WriteFile(noList, "id\ttitle\n1001\tEmma\n");
        const std::string list = mFolder->File("shelf.txt");
        CTempFolder::WriteFile(list, "1001\n1002\n1003\n");
        // A scans file added by hand, holding the list's barcodes out of order.
        const std::string scans = mFolder->File("TextbookInventory2024-03-05.txt");
        CTempFolder::WriteFile(scans, "1002\r\n1003\r\n1001\r\n");

        CStockTakingDlg dialog(mWindow.get());
        // no stock-taking today: no files to begin with
        QCOMPARE(dialog.GetFileList()->count(), 0);
        QVERIFY(!dialog.HasReport());
        QVERIFY(!dialog.GetSaveButton()->isEnabled());

        CMessageBoxes::SetNextFile(QString::fromStdString(noList));
        dialog.GetChooseListButton()->click();
        CMessageBoxes::SetNextFile(QString::fromStdString(scans));
        dialog.GetAddFileButton()->click();
        // A refused list leaves no report, with Save and Print disabled, and the reason shown as a
        // problem.
        QVERIFY(!dialog.HasReport());
        QVERIFY(!dialog.GetPrintButton()->isEnabled());
        QVERIFY(dialog.GetProblems()->text().contains(
            QStringLiteral("expected a plain list of one barcode a line")));

        CMessageBoxes::SetNextFile(QString::fromStdString(list));
        dialog.GetChooseListButton()->click();
        QVERIFY(dialog.HasReport());
        // 1002 and 1003 follow the list; 1001 comes last but starts the list, so it is the one out
        // of order.
        QCOMPARE(dialog.GetStockTaking().GetResult().mOutOfOrder.size(), std::size_t{1});
        QCOMPARE(TabTitles(dialog), QStringList{"out of order (1)"});
        auto* table = dialog.GetTables()->findChild<QTableWidget*>(QStringLiteral("out-of-order"));
        QVERIFY(table != nullptr);
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("(the start of the list)"));

        // a chooser cancelled adds nothing; a file removed leaves the report
        dialog.GetAddFileButton()->click();
        QCOMPARE(dialog.GetFileList()->count(), 1);
        dialog.GetFileList()->item(0)->setSelected(true);
        // Removing the only file drops the report and all its tabs.
        dialog.GetRemoveFileButton()->click();
        QCOMPARE(dialog.GetFileList()->count(), 0);
        QVERIFY(!dialog.HasReport());
        QVERIFY(dialog.GetTables()->count() == 0);
    }

    // CORVALE_SCREENSHOT=docs/stock-taking-report.png: the dialog as the
    // README shows it, drawn to that file.
    void screenshotWhenAsked()
    {
        // Skipped unless the variable names a target file.
        const QString target = qEnvironmentVariable("CORVALE_SCREENSHOT");
        if (target.isEmpty())
            QSKIP("CORVALE_SCREENSHOT names no file");
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        // 31000000000001 is scanned twice, 005 comes before 002, 39999999999999 is not on the list
        // and 004 is never scanned.
        for (const char* scan : {"31000000000001", "31000000000005", "31000000000002",
                                 "31000000000003", "39999999999999", "31000000000001"})
            TypeScan(QString::fromLatin1(scan));
        const std::string list = mFolder->File("shelf-list.csv");
        CTempFolder::WriteFile(list, "Barcode,Title,Call Number,Status\r\n"
                                     "31000000000001,Emma,823 AUS,Available\r\n"
                                     "31000000000002,\"Pride and Prejudice\",823 AUS,Available\r\n"
                                     "31000000000003,Middlemarch,823 ELI,Checked out\r\n"
                                     "31000000000004,Poems,821 DIC,Available\r\n"
                                     "31000000000005,Ulysses,823 JOY,Available\r\n"
                                     "31000000000006,Dracula,823 STO,Lost\r\n");
        CStockTakingDlg dialog(mWindow.get());
        CMessageBoxes::SetNextFile(QString::fromStdString(list));
        dialog.GetChooseListButton()->click();
        for (const char* status : {"Checked out", "Lost"})
        {
            // The column name is matched exactly, so it must be "Status" as in this list's header.
            QTreeWidgetItem* item = FindValue(dialog.GetMarkTree(), QStringLiteral("Status"),
                                              QString::fromLatin1(status));
            item->setCheckState(0, Qt::Checked);
            // Expands the column so the ticked values show in the picture.
            item->parent()->setExpanded(true);
        }
        // Shows the fourth tab in the picture.
        dialog.GetTables()->setCurrentIndex(3);
        dialog.resize(820, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Renders the dialog as it stands, and save picks the image format from the target's
        // suffix.
        QVERIFY(dialog.grab().save(target));
    }
};

// Creates the application and runs every test function above.
QTEST_MAIN(StockTakingReport)
#include "StockTakingReport.moc"
