// The pictures and icons the program draws: sharp on a screen that scales by
// two (drawn with twice the pixels), and the smallest program icon still a
// barcode, whole black bars on white rather than a grey blur.

#include <QImage>
#include <QTest>

#include "Windows/CPictures.h"
#include "Windows/CTavorinRemoteApp.h"
#include "Windows/CWindowResources.h"

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void drawnWithThePixelsOfTheScreensScale()
    {
        const CPictureInfo& picture =
            CWindowResources::GetPicture(CWindowResources::GetUIState(1).mCells[0].mResource);
        for (const qreal ratio : {1.0, 2.0})
        {
            const QPixmap drawn = CPictures::DrawStatePicture(picture, QSize(186, 75), ratio);
            QCOMPARE(drawn.devicePixelRatio(), ratio);
            QCOMPARE(drawn.size(), QSize(186, 75) * ratio);
            const QPixmap icon = CPictures::WarningIcon(32, ratio);
            QCOMPARE(icon.size(), QSize(32, 32) * ratio);
        }
    }

    void theSmallestProgramIconShowsWholeBars()
    {
        const QImage icon = CPictures::ProgramIcon()
                                .pixmap(QSize(16, 16), 1.0)
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(icon.size(), QSize(16, 16));
        // a row through the bars, above the scanner's beam
        const int row = 5;
        int bars = 0;
        bool inBar = false;
        for (int x = 0; x < icon.width(); ++x)
        {
            const int grey = qGray(icon.pixel(x, row));
            const bool dark = grey < 64;
            if (dark && !inBar)
                ++bars;
            inBar = dark;
            // on the label every pixel is black or white, nothing between
            const QRgb pixel = icon.pixel(x, row);
            if (qBlue(pixel) < 100 || qRed(pixel) > 150)
                QVERIFY2(grey < 64 || grey > 192,
                         qPrintable(QStringLiteral("x %1: grey %2").arg(x).arg(grey)));
        }
        QVERIFY2(bars >= 3, qPrintable(QStringLiteral("%1 bars").arg(bars)));
    }
};

int main(int argc, char** argv)
{
    CTavorinRemoteApp application(argc, argv);
    PicturesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "Pictures.moc"
