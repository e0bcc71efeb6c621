/*
 * Draws line edit panels from copies kept in QPixmapCache; other primitives, and panels that an
 * exact copy cannot serve, go to the base style. On a miss the base style draws the panel at the
 * origin of a transparent pixmap, which is stored and then copied to the place asked for.
 */
#include "platform/qt/FrameCacheStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>
#include <cmath>

FrameCacheStyle::FrameCacheStyle() : QProxyStyle(nullptr) {}

void FrameCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // A copy has the style's own pixels only where the panel starts on a whole device pixel at
    // a whole ratio; anywhere else the style draws it itself.
    const QTransform& mapping = painter->deviceTransform();
    const QPointF corner = mapping.map(QPointF(option->rect.topLeft()));
    // Rotation, shear and scaling beyond the device's own ratio rule out a copy. At ratio 2 an
    // untranslated corner at (10, 5) lands on (20, 10) and passes; a ratio of 1.5 fails.
    const bool whole = mapping.type() <= QTransform::TxScale && mapping.m11() == ratio &&
                       mapping.m22() == ratio && ratio == std::round(ratio) &&
                       corner.x() == std::round(corner.x()) && corner.y() == std::round(corner.y());
    if (element != PE_PanelLineEdit || frame == nullptr || option->rect.isEmpty() || !whole) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    // Line edits whose keys agree share one pixmap, so a value that comes to change the panel's
    // look has to join the key.
    const QString key = QStringLiteral("ondara-line-edit-%1x%2@%3-%4-%5-%6-%7-%8-%9")
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(ratio)
                            .arg(static_cast<uint>(option->state))
                            .arg(frame->lineWidth)
                            .arg(static_cast<uint>(frame->features))
                            .arg(palette.color(QPalette::Base).rgba())
                            .arg(palette.color(QPalette::Window).rgba())
                            .arg(palette.color(QPalette::Highlight).rgba());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QStyleOptionFrame at(*frame);
        at.rect = QRect(QPoint(0, 0), option->rect.size());
        QPainter onPixmap(&pixmap);
        QProxyStyle::drawPrimitive(element, &at, &onPixmap, widget);
        // Painting has to end before the pixmap is shared with the cache.
        onPixmap.end();
        // The cache may refuse or later drop the pixmap; this call still draws its own copy.
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(option->rect.topLeft(), pixmap);
}
