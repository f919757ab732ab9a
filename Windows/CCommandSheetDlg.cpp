/*
 * Shows the command barcode sheet in a scrolling view and lets the operator print it or save it as
 * PDF or SVG. The constructor draws the sheet once into mScene. The on-screen view, the printer
 * path and the file writers all read that same scene, so what is shown is what gets printed or
 * saved. OnPrint asks for a printer through CMessageBoxes and then hands it to CSheetPainter.
 * OnSave picks a file name, forces a known suffix and writes the bytes in one step.
 */
#include "Windows/CCommandSheetDlg.h"

#include <string>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

#include "CrossPlatform/FSCTypes.h"
#include "Sheet/CCommandSheet.h"
#include "Sheet/CSheetWriter.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CSheetPainter.h"

namespace
{

// The page on the screen, at a size to read, not to scan.
constexpr double kScreenPixelsPerMillimetre = 3.2;

// Paints the scene at a fixed screen scale. It keeps only a reference, so the scene must outlive
// the view; here the scene is the dialog's own member.
class CSheetView : public QWidget
{
public:
    CSheetView(const CSheetScene& inScene, QWidget* inParent) : QWidget(inParent), mScene(inScene)
    {
        // At 3.2 pixels per millimetre, a page 210 mm wide becomes qCeil(672.0) = 672 pixels wide.
        setFixedSize(qCeil(mScene.mWidth * kScreenPixelsPerMillimetre),
                     qCeil(mScene.mHeight * kScreenPixelsPerMillimetre));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        CSheetPainter::Paint(painter, mScene, kScreenPixelsPerMillimetre);
    }

private:
    const CSheetScene& mScene;
};

} // namespace

CCommandSheetDlg::CCommandSheetDlg(QWidget* inParent)
    : QDialog(inParent), mScene(CCommandSheet::Draw(kNone16))
{
    setObjectName(QStringLiteral("commandSheetDialog"));
    setWindowTitle(QStringLiteral("Command Barcodes"));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("commandSheetArea"));
    auto* view = new CSheetView(mScene, scroll);
    view->setObjectName(QStringLiteral("commandSheet"));
    view->setAccessibleName(QStringLiteral("Command barcodes"));
    scroll->setWidget(view);
    // The extra 24 pixels leave room beside the page for the vertical scroll bar.
    scroll->setMinimumSize(view->width() + 24, 480);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("commandSheetButtons"));
    QPushButton* print =
        buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("printButton"));
    QPushButton* save =
        buttons->addButton(QStringLiteral("&Save..."), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveButton"));
    connect(print, &QPushButton::clicked, this, &CCommandSheetDlg::OnPrint);
    connect(save, &QPushButton::clicked, this, &CCommandSheetDlg::OnSave);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
}

void CCommandSheetDlg::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Command barcodes"));
    // A false from CMessageBoxes::Print ends here, with no painting and no warning.
    if (!CMessageBoxes::Print(this, printer))
        return;
    if (!CSheetPainter::Print(printer, mScene))
        CMessageBoxes::Warning(this, QStringLiteral("The command barcodes could not be printed."));
}

void CCommandSheetDlg::OnSave()
{
    const std::optional<QString> chosen =
        CMessageBoxes::ChooseSaveFile(this, QStringLiteral("Save Command Barcodes"),
                                      QDir::home().filePath(QStringLiteral("command-barcodes.pdf")),
                                      QStringLiteral("PDF (*.pdf);;SVG (*.svg)"));
    if (!chosen)
        return;
    QString path = *chosen;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any name that does not end in .svg or .pdf, compared without case, gets .pdf appended. So
    // "sheet" becomes "sheet.pdf", while "sheet.SVG" stays as it is and is written as SVG.
    if (suffix != QLatin1String("svg") && suffix != QLatin1String("pdf"))
        path += QStringLiteral(".pdf");
    // The format follows the final suffix, so an appended .pdf always selects PDF.
    const std::string bytes = QFileInfo(path).suffix().toLower() == QLatin1String("svg")
                                  ? CSheetWriter::ToSvg(mScene)
                                  : CSheetWriter::ToPdf(mScene);
    // whole or not at all
    QSaveFile file(path);
    // If any step fails, an existing file at the path stays unchanged, because QSaveFile replaces
    // it only on commit. The warning names the path and gives the file's error text.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        CMessageBoxes::Warning(this,
                               QStringLiteral("The command barcodes could not be saved in\n") +
                                   path + QStringLiteral("\n\n") + file.errorString());
}
