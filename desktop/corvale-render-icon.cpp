// Renders the program's SVG icon as square PNGs for the desktop's icon theme:
//   corvale-render-icon ICON.svg OUTPUT-FOLDER SIZE...
// writes OUTPUT-FOLDER/SIZExSIZE/corvale-remote.png for each size.
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv)
{
    // Fewer than four arguments means no size was given; exit status 2 marks a usage error, while
    // 1 marks an image that cannot be read or written.
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: corvale-render-icon ICON.svg OUTPUT-FOLDER SIZE...\n");
        return 2;
    }
    // no display is needed to paint into an image
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid())
    {
        std::fprintf(stderr, "corvale-render-icon: %s is no readable SVG image\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i)
    {
        char* end = nullptr;
        // The whole argument must be base-10 digits: end must have moved past the start and
        // reached the terminator, so "48px" or "" is refused. The range 1 to 4096 keeps the cast
        // to int exact, and "48" gives a 48 by 48 image.
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 1 || size > 4096)
        {
            std::fprintf(stderr, "corvale-render-icon: %s is no size in pixels\n", argv[i]);
            return 2;
        }
        QImage image(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32);
        // Format_ARGB32 keeps an alpha channel, and the transparent fill leaves every pixel the
        // SVG does not paint clear.
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
        // Both %1 take the same size, so 48 gives the folder "48x48"; mkpath creates it and any
        // missing parents under the output folder.
        const QString folder = QStringLiteral("%1x%1").arg(size);
        const QString path = output.filePath(folder + QStringLiteral("/corvale-remote.png"));
        if (!output.mkpath(folder) || !image.save(path, "PNG"))
        {
            std::fprintf(stderr, "corvale-render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
