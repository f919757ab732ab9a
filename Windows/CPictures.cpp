/*
 * Draws the window's pictures with QPainter at run time rather than loading images: a state
 * picture with a heading over a line, a warning triangle, and the program icon. The icon's engine
 * draws seven square sizes of a barcode label the first time any of its methods needs them. It
 * keeps them in a shared optional, and engines made by clone share that optional. DrawStatePicture
 * and WarningIcon size their pixmap in device pixels but paint in logical units through the device
 * pixel ratio.
 */
#include "Windows/CPictures.h"

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include "Windows/CWindowResources.h"

namespace
{
QColor ToQColor(const CColor& inColor)
{
    return QColor(inColor.mRed, inColor.mGreen, inColor.mBlue);
}

// The largest pixel size up to inPixelSize at which inText fits inWidth.
QFont FittingFont(const char* inText, bool inBold, int inPixelSize, int inWidth)
{
    QFont font = QApplication::font();
    font.setBold(inBold);
    // Steps down one pixel at a time and stops at the first size whose advance fits. Text still
    // too wide at 7 keeps pixel size 7. When inPixelSize is 6 or less, the loop never runs and the
    // application font's own size stays.
    for (int size = inPixelSize; size > 6; --size)
    {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(QString::fromLatin1(inText)) <= inWidth)
            break;
    }
    return font;
}

// The program icon, its sizes drawn the first time it is drawn or measured
// (on the window's first paint, or never where the desktop shows no icon);
// its copies share them. Never null, without drawing.
class CProgramIconEngine : public QIconEngine
{
public:
    // A null pointer, the default, starts an empty optional of its own; clone passes the existing
    // one so that the sizes are drawn once for all clones.
    explicit CProgramIconEngine(std::shared_ptr<std::optional<QIcon>> inDrawn = {})
        : mDrawn(inDrawn ? std::move(inDrawn) : std::make_shared<std::optional<QIcon>>())
    {
    }

    void paint(QPainter* inPainter, const QRect& inRect, QIcon::Mode inMode,
               QIcon::State inState) override
    {
        Icon().paint(inPainter, inRect, Qt::AlignCenter, inMode, inState);
    }
    QSize actualSize(const QSize& inSize, QIcon::Mode inMode, QIcon::State inState) override
    {
        return Icon().actualSize(inSize, inMode, inState);
    }
    QPixmap pixmap(const QSize& inSize, QIcon::Mode inMode, QIcon::State inState) override
    {
        // Scale 1.0 here; scaledPixmap passes the screen's scale instead.
        return Icon().pixmap(inSize, 1.0, inMode, inState);
    }
    QPixmap scaledPixmap(const QSize& inSize, QIcon::Mode inMode, QIcon::State inState,
                         qreal inScale) override
    {
        return Icon().pixmap(inSize, inScale, inMode, inState);
    }
    QList<QSize> availableSizes(QIcon::Mode inMode, QIcon::State inState) override
    {
        return Icon().availableSizes(inMode, inState);
    }
    // asked whenever a window's icon is looked up: answering must not draw
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new CProgramIconEngine(mDrawn); }

private:
    const QIcon& Icon();

    std::shared_ptr<std::optional<QIcon>> mDrawn;
};

QPixmap DrawProgramIcon(int inSize)
{
    QPixmap pixmap(inSize, inSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = inSize;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(38, 84, 150));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    // a label with a barcode
    const QRectF label(s * 0.14, s * 0.2, s * 0.72, s * 0.6);
    painter.setBrush(Qt::white);
    painter.drawRect(label);
    static constexpr int kBars[] = {2, 1, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2};
    // Small icons get a few bars on whole pixels: twelve thin ones would blur
    // into a grey block.
    static constexpr int kSmallBars[] = {2, 1, 1, 2};
    constexpr int kSmallestDetailedSize = 32;
    const bool small = inSize < kSmallestDetailedSize;
    const auto bars = small ? std::span<const int>(kSmallBars) : std::span<const int>(kBars);
    int units = 0;
    for (int bar : bars)
        units += bar + 1;
    // Each bar takes its own units plus one unit of gap: 32 units for the twelve bars, 10 for the
    // four. At size 16 the small unit is (11.52 − 1.6) / 10 = 0.992, floored to 0 and raised to 1
    // pixel.
    qreal unit = (label.width() - s * 0.1) / units;
    if (small)
    {
        painter.setRenderHint(QPainter::Antialiasing, false);
        unit = qMax<qreal>(1.0, std::floor(unit));
    }
    // units * unit includes a trailing gap, so adding one unit back centres the run. At 16 this
    // gives round(2.24 + (11.52 − 10 + 1) / 2) = round(3.5) = 4. Large icons start at a fixed
    // margin instead.
    qreal x = small ? std::round(label.left() + (label.width() - units * unit + unit) / 2)
                    : label.left() + s * 0.05;
    painter.setBrush(Qt::black);
    for (int bar : bars)
    {
        painter.drawRect(QRectF(x, std::round(label.top() + s * 0.06), bar * unit,
                                std::round(label.height() - s * 0.12)));
        x += (bar + 1) * unit;
    }
    // Small icons turned antialiasing off for the bars; the beam is drawn smooth again.
    painter.setRenderHint(QPainter::Antialiasing);
    // the scanner's beam
    painter.setBrush(QColor(230, 40, 40));
    // The beam is at least one pixel tall, so it still shows at 16.
    painter.drawRect(QRectF(s * 0.06, s * 0.48, s * 0.88, qMax<qreal>(1.0, s * 0.05)));
    return pixmap;
}

const QIcon& CProgramIconEngine::Icon()
{
    // Only the first call draws; later calls return the stored icon.
    if (!mDrawn->has_value())
    {
        QIcon icon;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            icon.addPixmap(DrawProgramIcon(size));
        *mDrawn = icon;
    }
    return **mDrawn;
}
} // namespace

QPixmap CPictures::DrawStatePicture(const CPictureInfo& inPicture, QSize inSize,
                                    qreal inDevicePixelRatio)
{
    // With ratio 2, a 200×100 request makes a 400×200 pixmap, while the painter still works in
    // 200×100 units.
    QPixmap pixmap(inSize * inDevicePixelRatio);
    pixmap.setDevicePixelRatio(inDevicePixelRatio);
    const QColor background = ToQColor(CWindowResources::GetColorSet(inPicture.mColorSet).mStrong);
    pixmap.fill(background);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int width = inSize.width();
    const int height = inSize.height();
    painter.setPen(background.darker(160));
    // The rectangle is inset by one so that its right and bottom edges fall inside the pixmap.
    painter.drawRect(0, 0, width - 1, height - 1);

    // The margin is at least 4. At width 200 it is 10, which leaves 180 for text.
    const int margin = qMax(4, width / 20);
    const int textWidth = width - 2 * margin;
    painter.setPen(QColor(24, 24, 24));
    // The heading starts at 2/5 of the height and shrinks until it fits the text width; the line
    // below starts at 1/5.
    painter.setFont(FittingFont(inPicture.mHeading, true, height * 2 / 5, textWidth));
    painter.drawText(QRect(margin, height / 12, textWidth, height / 2), Qt::AlignCenter,
                     QString::fromLatin1(inPicture.mHeading));
    painter.setFont(FittingFont(inPicture.mLine, false, height / 5, textWidth));
    painter.drawText(QRect(margin, height * 7 / 12, textWidth, height / 3), Qt::AlignCenter,
                     QString::fromLatin1(inPicture.mLine));
    return pixmap;
}

QIcon CPictures::ProgramIcon()
{
    // The QIcon owns the engine; nothing is drawn until the icon is first painted or measured.
    return QIcon(new CProgramIconEngine());
}

QPixmap CPictures::WarningIcon(int inSize, qreal inDevicePixelRatio)
{
    // A yellow warning triangle with an exclamation mark, drawn for the
    // screen's scale: a style's bitmap would be blurred when enlarged.
    QPixmap pixmap(QSize(inSize, inSize) * inDevicePixelRatio);
    pixmap.setDevicePixelRatio(inDevicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = inSize;
    // The stroke is s/16 wide and at least one pixel. The corners are inset by it so that the
    // stroke stays inside the pixmap.
    const qreal pen = qMax<qreal>(1.0, s / 16);
    QPainterPath triangle;
    triangle.moveTo(s / 2, pen);
    // The base sits 1.5 pens up, leaving room for the round joins below it.
    triangle.lineTo(s - pen, s - pen * 1.5);
    triangle.lineTo(pen, s - pen * 1.5);
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(120, 90, 0), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 210, 0));
    painter.drawPath(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 24));
    const qreal bar = s / 9;
    painter.drawRoundedRect(QRectF(s / 2 - bar / 2, s * 0.32, bar, s * 0.34), bar / 2, bar / 2);
    painter.drawEllipse(QPointF(s / 2, s * 0.78), bar * 0.6, bar * 0.6);
    return pixmap;
}
