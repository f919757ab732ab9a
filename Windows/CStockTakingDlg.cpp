/*
 * Compares a shelf list with stock-taking scan files and shows, saves or prints the result. The
 * constructor builds the controls, lists the files CStockTaking::FindTodaysFiles returns, and runs
 * a first Refresh. Choosing a list, adding or removing a file, or ticking a mark also runs
 * Refresh. Refresh calls mStockTaking.Take with the list path, every listed file and the ticked
 * marks, shows the problems and notes, and then ShowReport rebuilds the chart and the table tabs.
 * Save and Print both write from the last mStockTaking result, and both are enabled only while
 * mHasReport is true.
 */
#include "Windows/CStockTakingDlg.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "CrossPlatform/FSCTypes.h"
#include "Windows/CMessageBoxes.h"

namespace
{
constexpr const char* kTitle = "Stock-Taking Report";
// A column with more values than this (titles, call numbers) is no status.
constexpr std::size_t kMostMarkValues = 40;
// The chart's width in pixels, used for the image on screen and for the one in the printed page.
constexpr int kChartWidth = 520;
// The name by which the printed page's img element finds the chart image that OnPrint registers
// with its document.
constexpr const char* kChartResource = "corvale-chart.png";
// The filter only offers choices. OnSave picks the format from the suffix of the chosen name.
constexpr const char* kReportFilter = "HTML page (*.html *.htm);;CSV for spreadsheets (*.csv)";

// The bars' colours by the summary's labels, the HTML page's own.
struct CBarColor
{
    const char* mLabel;
    QRgb mColor;
};
// DrawChart looks colours up by exact label. A label missing from this table is drawn in the same
// grey as expected.
constexpr CBarColor kBarColors[] = {
    {"expected", 0x757575},         {"found", 0x2e7d32},      {"missing", 0xc62828},
    {"unexpected", 0xef6c00},       {"duplicates", 0x6a1b9a}, {"out of order", 0x1565c0},
    {"marked but found", 0x00838f},
};

// Paths cross to the std::string side in QFile's file-name encoding. PathBytes is the reverse
// conversion.
QString PathText(const std::string& inPath)
{
    return QFile::decodeName(QByteArray::fromStdString(inPath));
}

std::string PathBytes(const QString& inPath)
{
    return QFile::encodeName(inPath).toStdString();
}

// Names, values, problems and table cells arriving as std::string are read as UTF-8.
QString FromUtf8(const std::string& inText)
{
    return QString::fromUtf8(inText.data(), static_cast<qsizetype>(inText.size()));
}
} // namespace

CStockTakingDlg::CStockTakingDlg(QWidget* inParent) : QDialog(inParent)
{
    CreateControls();
    // The files are listed before the first Refresh. With no list chosen yet, that Refresh only
    // asks for one.
    for (const std::string& file : CStockTaking::FindTodaysFiles())
        mFileList->addItem(PathText(file));
    Refresh();
}

void CStockTakingDlg::CreateControls()
{
    setObjectName(QStringLiteral("stockTakingDialog"));
    setWindowTitle(QString::fromLatin1(kTitle));
    auto* layout = new QVBoxLayout(this);

    auto* inputs = new QGridLayout();
    layout->addLayout(inputs);
    inputs->addWidget(new QLabel(QStringLiteral("Shelf list:"), this), 0, 0, Qt::AlignTop);
    mListLabel = new QLabel(QStringLiteral("(none chosen)"), this);
    mListLabel->setObjectName(QStringLiteral("listPath"));
    mListLabel->setTextFormat(Qt::PlainText);
    mListLabel->setWordWrap(true);
    inputs->addWidget(mListLabel, 0, 1);
    mChooseListButton = new QPushButton(QStringLiteral("Choose &List..."), this);
    mChooseListButton->setObjectName(QStringLiteral("chooseListButton"));
    inputs->addWidget(mChooseListButton, 0, 2);

    inputs->addWidget(new QLabel(QStringLiteral("Stock-taking files:"), this), 1, 0, Qt::AlignTop);
    mFileList = new QListWidget(this);
    mFileList->setObjectName(QStringLiteral("fileList"));
    mFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mFileList->setMaximumHeight(90);
    inputs->addWidget(mFileList, 1, 1);
    auto* fileButtons = new QVBoxLayout();
    mAddFileButton = new QPushButton(QStringLiteral("&Add File..."), this);
    mAddFileButton->setObjectName(QStringLiteral("addFileButton"));
    mRemoveFileButton = new QPushButton(QStringLiteral("Re&move"), this);
    mRemoveFileButton->setObjectName(QStringLiteral("removeFileButton"));
    fileButtons->addWidget(mAddFileButton);
    fileButtons->addWidget(mRemoveFileButton);
    fileButtons->addStretch();
    inputs->addLayout(fileButtons, 1, 2);

    inputs->addWidget(new QLabel(QStringLiteral("Not on the shelf:"), this), 2, 0, Qt::AlignTop);
    mMarkTree = new QTreeWidget(this);
    mMarkTree->setObjectName(QStringLiteral("markTree"));
    mMarkTree->setHeaderHidden(true);
    mMarkTree->setMaximumHeight(90);
    inputs->addWidget(mMarkTree, 2, 1);
    inputs->setColumnStretch(1, 1);

    mProblems = new QLabel(this);
    mProblems->setObjectName(QStringLiteral("problems"));
    mProblems->setTextFormat(Qt::PlainText);
    mProblems->setWordWrap(true);
    mProblems->setStyleSheet(QStringLiteral("color: #c62828"));
    layout->addWidget(mProblems);

    mChart = new QLabel(this);
    mChart->setObjectName(QStringLiteral("chart"));
    layout->addWidget(mChart);

    mTables = new QTabWidget(this);
    mTables->setObjectName(QStringLiteral("reportTabs"));
    layout->addWidget(mTables, 1);

    auto* buttons = new QHBoxLayout();
    layout->addLayout(buttons);
    buttons->addStretch();
    mSaveButton = new QPushButton(QStringLiteral("&Save Report..."), this);
    mSaveButton->setObjectName(QStringLiteral("saveReportButton"));
    mPrintButton = new QPushButton(QStringLiteral("&Print..."), this);
    mPrintButton->setObjectName(QStringLiteral("printButton"));
    mCloseButton = new QPushButton(QStringLiteral("Close"), this);
    mCloseButton->setObjectName(QStringLiteral("closeButton"));
    // With autoDefault off, no button becomes the default when focused, so a Return presses none
    // of them, not even the focused one.
    for (QPushButton* button : {mSaveButton, mPrintButton, mCloseButton})
    {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    for (QPushButton* button : {mChooseListButton, mAddFileButton, mRemoveFileButton})
        button->setAutoDefault(false);

    connect(mChooseListButton, &QPushButton::clicked, this, [this] { OnChooseList(); });
    connect(mAddFileButton, &QPushButton::clicked, this, [this] { OnAddFile(); });
    connect(mRemoveFileButton, &QPushButton::clicked, this, [this] { OnRemoveFile(); });
    connect(mSaveButton, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(mPrintButton, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(mCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged also fires for the check states ShowMarkChoices sets while filling the tree.
    // mIsShowingMarks suppresses Refresh then, so only a tick by the operator reruns the report.
    connect(mMarkTree, &QTreeWidget::itemChanged, this,
            [this]
            {
                if (!mIsShowingMarks)
                    Refresh();
            });
    resize(820, 660);
}

// File dialogs open in the list's folder, else in the first listed file's folder, else in the home
// folder.
QString CStockTakingDlg::GetStartFolder() const
{
    if (!mListPath.isEmpty())
        return QFileInfo(mListPath).absolutePath();
    if (mFileList->count() > 0)
        return QFileInfo(mFileList->item(0)->text()).absolutePath();
    return QDir::homePath();
}

void CStockTakingDlg::OnChooseList()
{
    const std::optional<QString> path =
        CMessageBoxes::ChooseFile(this, QStringLiteral("Choose the shelf list"), GetStartFolder(),
                                  QStringLiteral("Lists (*.csv *.tsv *.txt);;All files (*)"));
    if (!path)
        return;
    mListPath = *path;
    mListLabel->setText(mListPath);
    std::string problem;
    // If the list cannot be read, it is replaced with an empty one so that no mark columns of an
    // earlier list stay offered. ReadList's reason is not shown here; the label shows the problems
    // from Take, which Refresh runs with the same path.
    if (!CStockTaking::ReadList(PathBytes(mListPath), mList, problem))
        mList = CHoldingsList();
    ShowMarkChoices();
    Refresh();
}

void CStockTakingDlg::OnAddFile()
{
    const std::optional<QString> path =
        CMessageBoxes::ChooseFile(this, QStringLiteral("Add a stock-taking file"), GetStartFolder(),
                                  QStringLiteral("Scan files (*.txt);;All files (*)"));
    // A cancelled dialog, or a path whose text exactly matches one already listed, changes
    // nothing.
    if (!path || !mFileList->findItems(*path, Qt::MatchExactly).isEmpty())
        return;
    mFileList->addItem(*path);
    Refresh();
}

void CStockTakingDlg::OnRemoveFile()
{
    const QList<QListWidgetItem*> selected = mFileList->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting a QListWidgetItem removes it from its list, so the files left are exactly the
    // unselected ones.
    for (QListWidgetItem* item : selected)
        delete item;
    Refresh();
}

void CStockTakingDlg::ShowMarkChoices()
{
    // This stays set for the whole refill, so the checks set below do not trigger a Refresh each.
    mIsShowingMarks = true;
    mMarkTree->clear();
    const std::vector<std::string>& names = mList.GetColumnNames();
    // For each list column, the tree offers the column's distinct non-empty values as checkable
    // choices under the column's name.
    for (std::size_t column = 0; column < names.size(); ++column)
    {
        std::vector<std::string> values;
        for (const CHoldingsList::Holding& holding : mList.GetHoldings())
        {
            const std::string value = CHoldingsList::TrimBarcode(holding.mColumns[column]);
            // Values are trimmed before comparison. Collecting stops at 41 distinct values
            // (kMostMarkValues plus one), which is enough to reject the column.
            if (!value.empty() && std::find(values.begin(), values.end(), value) == values.end())
                values.push_back(value);
            if (values.size() > kMostMarkValues)
                break;
        }
        // a column whose every row differs names copies, not their status
        if (values.empty() || values.size() > kMostMarkValues ||
            values.size() == mList.GetHoldings().size())
            continue;
        // Example: values lost and withdrawn over 500 holdings are offered. A column whose 12
        // holdings give 12 different values is not, nor is one with 41 or more values. A list of
        // one holding offers no column.
        auto* columnItem = new QTreeWidgetItem(mMarkTree, {FromUtf8(names[column])});
        // The list's own bytes are kept in UserRole, so GetMarks returns exactly the strings of
        // the list, not the displayed text.
        columnItem->setData(0, Qt::UserRole, QByteArray::fromStdString(names[column]));
        for (const std::string& value : values)
        {
            auto* valueItem = new QTreeWidgetItem(columnItem, {FromUtf8(value)});
            valueItem->setData(0, Qt::UserRole, QByteArray::fromStdString(value));
            valueItem->setFlags(valueItem->flags() | Qt::ItemIsUserCheckable);
            // Every choice starts unticked, so ticks from an earlier list never carry over.
            valueItem->setCheckState(0, Qt::Unchecked);
        }
    }
    mIsShowingMarks = false;
}

// Builds one Mark for each column that has at least one ticked value, with names and values taken
// from UserRole in tree order.
std::vector<CStockTaking::Mark> CStockTakingDlg::GetMarks() const
{
    std::vector<CStockTaking::Mark> marks;
    for (int column = 0; column < mMarkTree->topLevelItemCount(); ++column)
    {
        const QTreeWidgetItem* columnItem = mMarkTree->topLevelItem(column);
        CStockTaking::Mark mark{columnItem->data(0, Qt::UserRole).toByteArray().toStdString(), {}};
        for (int value = 0; value < columnItem->childCount(); ++value)
        {
            const QTreeWidgetItem* valueItem = columnItem->child(value);
            if (valueItem->checkState(0) == Qt::Checked)
                mark.mValues.push_back(
                    valueItem->data(0, Qt::UserRole).toByteArray().toStdString());
        }
        if (!mark.mValues.empty())
            marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<std::string> CStockTakingDlg::GetFiles() const
{
    std::vector<std::string> files;
    // Files are passed to Take in the order they are listed.
    for (int row = 0; row < mFileList->count(); ++row)
        files.push_back(PathBytes(mFileList->item(row)->text()));
    return files;
}

void CStockTakingDlg::Refresh()
{
    // The flag is reset first, so when no list or no file is given, or Take fails, Save and Print
    // are disabled and the chart is cleared.
    mHasReport = false;
    if (mListPath.isEmpty())
        mProblems->setText(QStringLiteral("Choose the shelf list: the holdings expected on the "
                                          "shelves, in shelf order."));
    else if (mFileList->count() == 0)
        mProblems->setText(QStringLiteral("Add the stock-taking files."));
    else
    {
        mHasReport = mStockTaking.Take(PathBytes(mListPath), GetFiles(), kNone16, GetMarks());
        QStringList problems;
        for (const std::string& problem : mStockTaking.GetProblems())
            problems << FromUtf8(problem);
        for (const std::string& note : mStockTaking.GetNotes())
            problems << FromUtf8(note);
        // Problems come first and notes after them, one per line. If both are empty, the label is
        // hidden.
        mProblems->setText(problems.join(QLatin1Char('\n')));
    }
    mProblems->setVisible(!mProblems->text().isEmpty());
    ShowReport();
}

void CStockTakingDlg::ShowReport()
{
    mTables->clear();
    mSaveButton->setEnabled(mHasReport);
    mPrintButton->setEnabled(mHasReport);
    if (!mHasReport)
    {
        mChart->clear();
        return;
    }
    mChart->setPixmap(
        QPixmap::fromImage(DrawChart(CStockTakingReport::Summarize(mStockTaking), kChartWidth)));

    const std::vector<CStockTakingReport::Table> tables =
        CStockTakingReport::MakeTables(mStockTaking);
    // A report with no tables still gets one tab, which says that nothing is amiss.
    if (tables.empty())
        mTables->addTab(new QLabel(QStringLiteral(
                            "Nothing is missing, unexpected, duplicated or out of order.")),
                        QStringLiteral("nothing amiss"));
    for (const CStockTakingReport::Table& table : tables)
    {
        auto* widget = new QTableWidget(static_cast<int>(table.mRows.size()),
                                        static_cast<int>(table.mHeader.size()));
        // The object name is the table title with spaces turned into hyphens.
        widget->setObjectName(
            QString::fromLatin1(table.mTitle).replace(QLatin1Char(' '), QLatin1Char('-')));
        widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        widget->verticalHeader()->hide();
        QStringList header;
        for (const std::string& name : table.mHeader)
            header << FromUtf8(name);
        widget->setHorizontalHeaderLabels(header);
        for (std::size_t row = 0; row < table.mRows.size(); ++row)
        {
            for (std::size_t column = 0; column < table.mRows[row].size(); ++column)
            {
                const QString text = FromUtf8(table.mRows[row][column]);
                // the file by its name, its folder in the tip
                const bool isFile = table.mHeader[column] == "file";
                // Only a column whose header is exactly file is shortened to the file name.
                auto* item = new QTableWidgetItem(isFile ? QFileInfo(text).fileName() : text);
                if (isFile)
                    item->setToolTip(text);
                widget->setItem(static_cast<int>(row), static_cast<int>(column), item);
            }
        }
        widget->resizeColumnsToContents();
        // The caption is the title with the row count. A table titled T with 3 rows reads T (3).
        mTables->addTab(widget, QStringLiteral("%1 (%2)")
                                    .arg(QString::fromLatin1(table.mTitle))
                                    .arg(table.mRows.size()));
    }
}

// Draws one 20 px row per count on a transparent image inWidth wide and 4 px taller than the rows.
// Each row has its label in the first 130 px, then the bar, then the number.
QImage CStockTakingDlg::DrawChart(const std::vector<CStockTakingReport::Count>& inCounts,
                                  int inWidth)
{
    constexpr int kRow = 20;
    constexpr int kLabelWidth = 130;
    const int height = static_cast<int>(inCounts.size()) * kRow + 4;
    QImage image(inWidth, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Starting at 1 keeps the division below away from zero when every count is 0. All bars are
    // then zero wide.
    std::size_t largest = 1;
    for (const CStockTakingReport::Count& count : inCounts)
        largest = std::max(largest, count.mCount);
    // 60 px stay free to the right of the longest bar for its number.
    const int barRoom = inWidth - kLabelWidth - 60;
    for (std::size_t i = 0; i < inCounts.size(); ++i)
    {
        const int y = static_cast<int>(i) * kRow + 2;
        QRgb color = 0x757575;
        for (const CBarColor& bar : kBarColors)
        {
            if (qstrcmp(bar.mLabel, inCounts[i].mLabel) == 0)
                color = bar.mColor;
        }
        // Multiplying before dividing keeps precision. At width 520, barRoom is 330, so counts 200
        // and 50 give bars of 330 and 82 px.
        const int width =
            static_cast<int>(inCounts[i].mCount * static_cast<std::size_t>(barRoom) / largest);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y, kLabelWidth - 6, kRow - 2), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromLatin1(inCounts[i].mLabel));
        painter.fillRect(QRect(kLabelWidth, y + 3, width, kRow - 8), QColor(color));
        painter.drawText(QRect(kLabelWidth + width + 6, y, 60, kRow - 2),
                         Qt::AlignVCenter | Qt::AlignLeft, QString::number(inCounts[i].mCount));
    }
    return image;
}

void CStockTakingDlg::OnSave()
{
    const std::optional<QString> chosen = CMessageBoxes::ChooseSaveFile(
        this, QStringLiteral("Save the report"),
        QDir(GetStartFolder()).filePath(QStringLiteral("stock-taking-report.html")),
        QString::fromLatin1(kReportFilter));
    if (!chosen)
        return;
    QString path = *chosen;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const std::uint16_t format = suffix == QLatin1String("csv") ? CStockTakingReport::kFormatCsv
                                                                : CStockTakingReport::kFormatHtml;
    // Any suffix other than csv, html or htm means HTML, so the HTML format's suffix is appended
    // to the name.
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("html") &&
        suffix != QLatin1String("htm"))
        path += QString::fromLatin1(CStockTakingReport::GetFormatSuffix(format));

    const std::string report = CStockTakingReport::Write(mStockTaking, format);
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file at
    // that path whole.
    QSaveFile file(path);
    // A failed open, a short write or a failed commit each gives the same warning with the path
    // and the file's error text.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(report.data(), static_cast<qint64>(report.size())) !=
            static_cast<qint64>(report.size()) ||
        !file.commit())
        CMessageBoxes::Warning(
            this,
            QStringLiteral("The report could not be saved:\n%1\n%2").arg(path, file.errorString()));
}

void CStockTakingDlg::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!CMessageBoxes::Print(this, printer))
        return;
    // The page as saved, its chart drawn as a picture: the printing engine
    // draws no SVG.
    QString page =
        FromUtf8(CStockTakingReport::Write(mStockTaking, CStockTakingReport::kFormatHtml));
    // The lazy match with [\s\S] crosses line ends and stops at the first closing tag. Each svg
    // element becomes its own paragraph showing the same chart resource.
    page.replace(QRegularExpression(QStringLiteral("<svg[\\s\\S]*?</svg>")),
                 QStringLiteral("<p><img src=\"%1\"/></p>").arg(QLatin1String(kChartResource)));
    QTextDocument document;
    // The image is registered under the same name as the img src, so the printed chart is drawn as
    // on screen from the same summary.
    document.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kChartResource)),
                         DrawChart(CStockTakingReport::Summarize(mStockTaking), kChartWidth));
    document.setHtml(page);
    document.print(&printer);
}
