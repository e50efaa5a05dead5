/*
 * Converts twips to pixels and stores each control's design rectangle and point size as widget
 * properties, so a Sizer on the parent can rescale from the design values rather than from the
 * current geometry.
 */
#include "platform/forms/design.h"

#include "platform/forms/fonts.h"
#include "platform/forms/sizer.h"

#include <QVariant>

#include <cmath>

namespace forms {

namespace {
const char *const kDesignRect = "norvaDesignTwips";
const char *const kDesignPt = "norvaDesignPointSize";
} // namespace

int twipsToPx(double twips)
{
    // Rounds to the nearest pixel, with halves going away from zero: 22.5 twips (1.5 px) gives 2
    // px.
    return int(std::lround(twips / TwipsPerPixel));
}

double pxToTwips(int px)
{
    return double(px) * TwipsPerPixel;
}

QRect twipsToPx(const QRect &t)
{
    const int x = twipsToPx(t.x());
    const int y = twipsToPx(t.y());
    // Both edges are rounded and the size is taken between them, so rectangles that touch in twips
    // still touch in pixels: x 7 with width 7 gives x 0 with width 1.
    return QRect(x, y, twipsToPx(t.x() + t.width()) - x, twipsToPx(t.y() + t.height()) - y);
}

void setDesignRect(QWidget *w, const QRect &twips)
{
    w->setProperty(kDesignRect, QRectF(twips));
    if (Sizer *s = Sizer::of(w->parentWidget()); s && s->surface() != w) {
        s->applyTo(w);
        return;
    }
    w->setGeometry(twipsToPx(twips));
}

bool hasDesignRect(const QWidget *w)
{
    return w->property(kDesignRect).isValid();
}

QRectF designRect(const QWidget *w)
{
    return w->property(kDesignRect).toRectF();
}

void setDesignFont(QWidget *w, const QString &family, double pointSize, bool bold, bool italic,
                   bool underline)
{
    QFont f = designFont(family, pointSize, bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    w->setProperty(kDesignPt, pointSize);
    // Only the shown size is scaled; the property keeps the design size, so a 12 pt design with
    // fontScale 1.5 shows at 18 pt and can be rescaled again from 12.
    if (Sizer *s = Sizer::of(w->parentWidget()))
        f.setPointSizeF(pointSize * s->fontScale());
    w->setFont(f);
}

double designPointSize(const QWidget *w)
{
    const QVariant v = w->property(kDesignPt);
    return v.isValid() ? v.toDouble() : 0.0;
}

void moveTwips(QWidget *w, const QRect &now)
{
    Sizer *s = Sizer::of(w->parentWidget());
    const double sx = s ? s->scaleX() : 1.0;
    const double sy = s ? s->scaleY() : 1.0;
    // Dividing by the sizer's scale turns the place seen now into a design place: with scaleX 1.5,
    // a Left of 300 is stored as 200.
    w->setProperty(kDesignRect, QRectF(now.x() / sx, now.y() / sy, now.width() / sx, now.height() / sy));
    w->setGeometry(twipsToPx(now));
}

QRect geometryTwips(const QWidget *w)
{
    const QRect g = w->geometry();
    return QRect(g.x() * TwipsPerPixel, g.y() * TwipsPerPixel, g.width() * TwipsPerPixel,
                 g.height() * TwipsPerPixel);
}

} // namespace forms
