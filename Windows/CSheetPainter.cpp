/*
 * Paints a CSheetScene, whose positions and sizes are in millimetres, by multiplying each one by a
 * single pixels-per-millimetre factor. Paint fills the page white, draws every rectangle in solid
 * black and then draws every text in a font chosen from the scene's font kind. Print takes the
 * factor from the printer's resolution, so the page comes out at actual size.
 */
#include "Windows/CSheetPainter.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

#include "Sheet/CSheetScene.h"

namespace
{

QFont FontOf(const CSheetScene::Text& inText, double inPixelsPerMillimetre)
{
    QFont font(inText.mFont == CSheetScene::kFontMono ? QStringLiteral("Courier")
                                                      : QStringLiteral("Helvetica"));
    // The style hint lets the font system choose a similar face when the named family is not
    // installed.
    font.setStyleHint(inText.mFont == CSheetScene::kFontMono ? QFont::TypeWriter
                                                             : QFont::SansSerif);
    font.setBold(inText.mFont == CSheetScene::kFontSansBold);
    // Example: at 4 pixels per millimetre, a 2.5 mm text gets 10 px. A very small size is raised
    // to 1, never 0.
    font.setPixelSize(qMax(1, qRound(inText.mSize * inPixelsPerMillimetre)));
    return font;
}

} // namespace

void CSheetPainter::Paint(QPainter& ioPainter, const CSheetScene& inScene,
                          double inPixelsPerMillimetre)
{
    const double scale = inPixelsPerMillimetre;
    ioPainter.save();
    ioPainter.fillRect(QRectF(0, 0, inScene.mWidth * scale, inScene.mHeight * scale), Qt::white);
    // With no pen, each rectangle covers exactly its scaled area and no outline widens its edges.
    ioPainter.setPen(Qt::NoPen);
    ioPainter.setBrush(Qt::black);
    for (const CSheetScene::Rect& rect : inScene.mRects)
        ioPainter.drawRect(
            QRectF(rect.mX * scale, rect.mY * scale, rect.mWidth * scale, rect.mHeight * scale));
    ioPainter.setPen(Qt::black);
    for (const CSheetScene::Text& text : inScene.mTexts)
    {
        ioPainter.setFont(FontOf(text, scale));
        const QString line = QString::fromLatin1(text.mText.c_str());
        double x = text.mX * scale;
        // For centred text, mX is the centre, so the start moves left by half the advance. A 40 px
        // line at x 100 starts at 80. mY is used as the baseline.
        if (text.mAlign == CSheetScene::kAlignCentre)
            x -= ioPainter.fontMetrics().horizontalAdvance(line) / 2.0;
        ioPainter.drawText(QPointF(x, text.mY * scale), line);
    }
    ioPainter.restore();
}

bool CSheetPainter::Print(QPrinter& ioPrinter, const CSheetScene& inScene)
{
    // The origin is the paper's corner rather than the printable area's corner, so the scene's
    // millimetres are measured from the paper edge.
    ioPrinter.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&ioPrinter))
        return false;
    // Resolution is in dots per inch, and an inch is 25.4 mm. At 600 dpi this gives about 23.6
    // dots per millimetre.
    Paint(painter, inScene, ioPrinter.resolution() / 25.4);
    return painter.end();
}
