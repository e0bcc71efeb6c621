#pragma once
// A proxy of the application's style for the many line edits of one look (the parameter panel's
// cells): the panel of a line edit (its frame and base) is drawn once for each size, state and
// set of colours into a pixmap, and copied from there after. The frame of a line edit is an
// antialiased path in most styles, which for fifty cells of a large window costs far more than
// the copy; the pixels are the style's own.
#include <QPixmap>
#include <QProxyStyle>
#include <QRgb>
#include <QSize>
#include <vector>

class FrameCacheStyle final : public QProxyStyle {
public:
    FrameCacheStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    // What a panel's pixels depend on.
    struct Look {
        QSize size;
        qreal ratio;
        unsigned state;
        int lineWidth;
        unsigned features;
        QRgb base;
        QRgb window;
        QRgb highlight;
        bool operator==(const Look&) const = default;
    };
    struct Drawn {
        Look look;
        QPixmap pixmap;
    };
    // The panels drawn, the latest last; a few looks cover a window's cells (header and cell,
    // focused or not, at the two sizes of a dragged edge), so the oldest are let go beyond them.
    mutable std::vector<Drawn> m_drawn;
};
