#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QString>

#include "Reports/CHoldingsList.h"
#include "Reports/CStockTaking.h"
#include "Reports/CStockTakingReport.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// Stock-Taking Report: the shelf list, the day's files of a stock-taking
// (today's of the inventory, copies and items functions to begin with) and
// the copies the library system marks as not on the shelf, set against each
// other as `corvale-scans reconcile` does; the summary as a chart, each group
// as a table, saved as HTML or CSV or printed. Files are read read-only, as
// `check` reads them, while the station keeps its own file. Nothing is typed:
// lists and files come from the choosers, marks are ticked.
class CStockTakingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CStockTakingDlg(QWidget* inParent);

    // The summary drawn as bars, inWidth pixels wide.
    static QImage DrawChart(const std::vector<CStockTakingReport::Count>& inCounts, int inWidth);

    QPushButton* GetChooseListButton() const { return mChooseListButton; }
    QPushButton* GetAddFileButton() const { return mAddFileButton; }
    QPushButton* GetRemoveFileButton() const { return mRemoveFileButton; }
    QPushButton* GetSaveButton() const { return mSaveButton; }
    QPushButton* GetPrintButton() const { return mPrintButton; }
    QListWidget* GetFileList() const { return mFileList; }
    QTreeWidget* GetMarkTree() const { return mMarkTree; }
    QTabWidget* GetTables() const { return mTables; }
    QLabel* GetProblems() const { return mProblems; }
    // Whether the last look at the files made a report.
    bool HasReport() const { return mHasReport; }
    const CStockTaking& GetStockTaking() const { return mStockTaking; }

private:
    void CreateControls();
    void OnChooseList();
    void OnAddFile();
    void OnRemoveFile();
    void OnSave();
    void OnPrint();
    // The columns of the list with few values that repeat (a status, a
    // location), each value to tick.
    void ShowMarkChoices();
    std::vector<CStockTaking::Mark> GetMarks() const;
    // Sets the files against the list again and shows what came of it.
    void Refresh();
    void ShowReport();
    std::vector<std::string> GetFiles() const;
    // Where the choosers start: the list's folder, else the first file's.
    QString GetStartFolder() const;

    QString mListPath;
    CHoldingsList mList;
    CStockTaking mStockTaking;
    bool mHasReport = false;
    bool mIsShowingMarks = false;

    QLabel* mListLabel = nullptr;
    QPushButton* mChooseListButton = nullptr;
    QListWidget* mFileList = nullptr;
    QPushButton* mAddFileButton = nullptr;
    QPushButton* mRemoveFileButton = nullptr;
    QTreeWidget* mMarkTree = nullptr;
    QLabel* mChart = nullptr;
    QLabel* mProblems = nullptr;
    QTabWidget* mTables = nullptr;
    QPushButton* mSaveButton = nullptr;
    QPushButton* mPrintButton = nullptr;
    QPushButton* mCloseButton = nullptr;
};
