// Draws the program's SVG icons at the sizes it shows them, as NAME-SIZE.argb: the pixels as
// premultiplied ARGB32 words of this machine, the image square, stored in the program as they are.
// Showing one then needs neither the SVG engine nor an image decoder, whose plugin lookup alone
// cost more than reading every icon.
//
//   iconraster OUTDIR SIZE[,SIZE...] FILE.svg...
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconraster OUTDIR SIZE[,SIZE...] FILE.svg...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    QList<int> sizes;
    for (const QString& size : QString::fromLatin1(argv[2]).split(QLatin1Char(','))) {
        bool ok = false;
        sizes.append(size.toInt(&ok));
        if (!ok || sizes.last() <= 0) {
            std::fprintf(stderr, "iconraster: bad size \"%s\"\n", qPrintable(size));
            return 2;
        }
    }
    for (int i = 3; i < argc; ++i) {
        const QString svg = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer renderer(svg);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "iconraster: cannot read %s\n", argv[i]);
            return 1;
        }
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        for (int size : sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            const QString path = QStringLiteral("%1/%2-%3.argb").arg(outDir, QFileInfo(svg).completeBaseName()).arg(size);
            QFile out(path);
            const auto* pixels = reinterpret_cast<const char*>(image.constBits());
            if (!out.open(QIODevice::WriteOnly) || out.write(pixels, image.sizeInBytes()) != image.sizeInBytes()) {
                std::fprintf(stderr, "iconraster: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
