/*
 * Renders SVG icons from the resources in one colour, as pixmaps or as a QIcon with a pixmap per
 * state. The icon's normal and dimmed versions both come from themedPixmap, so they share its
 * cache. A miss there loads the SVG, rasterises it at device resolution, recolours it and stores
 * it. The cache is an unlocked function static, so calls belong on the GUI thread.
 */
#include "widgets/Icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace covenly {

Q_LOGGING_CATEGORY(lcIcons, "covenly.widgets", QtWarningMsg)

namespace {

QString iconPath(const QString& name, IconStyle style) {
    return (style == IconStyle::Filled ? u":/assets/icons/filled/"_s : u":/assets/icons/outlined/"_s) + name +
           u".svg"_s;
}

// Qt reports the highest ratio among the screens; 1.0 stands in before the application object
// exists.
qreal screenRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

} // namespace

bool hasThemedIcon(const QString& name, IconStyle style) {
    return QFile::exists(iconPath(name, style));
}

QPixmap themedPixmap(const QString& name, const QColor& color, int size, IconStyle style) {
    if (size <= 0)
        return {};
    const qreal ratio = screenRatio();
    const QString key =
        u"%1|%2|%3|%4|%5"_s.arg(name).arg(int(style)).arg(color.name(QColor::HexArgb)).arg(size).arg(ratio);
    static QHash<QString, QPixmap> cache;
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;

    const QString path = iconPath(name, style);
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        static QSet<QString> warned;
        if (!warned.contains(path)) {
            warned.insert(path);
            qCWarning(lcIcons) << "missing icon" << path;
        }
        // The failure is not cached: a later call tries the file again, but stays silent.
        return {};
    }
    // Rounded up so a fractional ratio loses no edge: 24 at 1.1 gives 26.4, so 27 pixels.
    const int pixels = int(std::ceil(size * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // The SVGs are drawn in black; keep their shape and take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    // Checked before inserting, so at most 513 entries are held. Pixmaps already handed out
    // survive the clearing, being implicitly shared.
    if (cache.size() > 512)
        cache.clear();
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon themedIcon(const QString& name, const QColor& color, int size, IconStyle style) {
    QIcon icon;
    const QPixmap normal = themedPixmap(name, color, size, style);
    if (normal.isNull())
        return icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(normal, QIcon::Selected);
    QColor dimmed = color;
    // Scales the colour's own alpha, so 0.5 becomes 0.19.
    dimmed.setAlphaF(float(color.alphaF() * 0.38));
    icon.addPixmap(themedPixmap(name, dimmed, size, style), QIcon::Disabled);
    return icon;
}

} // namespace covenly
