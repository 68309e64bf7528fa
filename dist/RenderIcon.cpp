// Renders an SVG picture into a square PNG image of a given side, for the desktop's fixed icon sizes:
//   kiv-render-icon PICTURE.svg SIDE IMAGE.png

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[])
{
    bool bNumber = false;
    const int side = argc == 4 ? QString::fromLocal8Bit(argv[2]).toInt(&bNumber) : 0;
    if (!bNumber || side <= 0)
    {
        std::fprintf(stderr, "usage: kiv-render-icon PICTURE.svg SIDE IMAGE.png\n");
        return 2;
    }
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    if (!picture.isValid())
    {
        std::fprintf(stderr, "kiv-render-icon: cannot read the picture %s\n", argv[1]);
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    picture.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG"))
    {
        std::fprintf(stderr, "kiv-render-icon: cannot write the image %s\n", argv[3]);
        return 1;
    }
    return 0;
}
