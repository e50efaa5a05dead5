/*
 * Scales the controls of one surface from their design rectangles in twips to the surface's
 * current size. The constructor records each control's design font size, marks the surface with a
 * property that points back to the sizer, and installs a resize filter. Each resize calls apply,
 * which works out the two factors and passes every descendant to applyTo, which places the control
 * and rescales its font.
 */
#include "platform/forms/sizer.h"

#include "platform/forms/design.h"

#include <QEvent>
#include <QVariant>

#include <cmath>

namespace forms {

namespace {
const char *const kSizer = "norvaSizer";
const char *const kDesignPt = "norvaDesignPointSize";

int scaled(double twips, double factor)
{
    return int(std::lround(twips * factor / TwipsPerPixel));
}
} // namespace

Sizer::Sizer(QWidget *surface, const QSize &designTwips)
    : QObject(surface), m_surface(surface), m_design(designTwips)
{
    setObjectName(QStringLiteral("ActiveSizer1"));
    surface->setProperty(kSizer, QVariant::fromValue(static_cast<QObject *>(this)));
    // Fonts a control only inherits are taken as its design size before anything is scaled.
    const QList<QWidget *> all = surface->findChildren<QWidget *>();
    for (QWidget *w : all)
        if (hasDesignRect(w) && !w->property(kDesignPt).isValid())
            w->setProperty(kDesignPt, w->font().pointSizeF());
    surface->installEventFilter(this);
    apply();
}

void Sizer::apply()
{
    // A zero design size would divide by zero, so the factors keep their last values.
    if (!m_surface || m_design.width() <= 0 || m_design.height() <= 0)
        return;
    m_sx = pxToTwips(m_surface->width()) / m_design.width();
    m_sy = pxToTwips(m_surface->height()) / m_design.height();
    const QList<QWidget *> all = m_surface->findChildren<QWidget *>();
    for (QWidget *w : all)
        applyTo(w);
}

void Sizer::applyTo(QWidget *w)
{
    // Sizer::of stops at the nearest marked ancestor, so controls under a nested surface that has
    // a sizer of its own are left to that sizer.
    if (!hasDesignRect(w) || w == m_surface || Sizer::of(w->parentWidget()) != this)
        return;
    const QRectF d = designRect(w);
    const int x = scaled(d.left(), m_sx);
    const int y = scaled(d.top(), m_sy);
    // Width and height come from the scaled right and bottom edges, so controls that touched at
    // design still touch after rounding.
    w->setGeometry(x, y, scaled(d.left() + d.width(), m_sx) - x, scaled(d.top() + d.height(), m_sy) - y);
    const double fs = fontScale();
    QVariant pt = w->property(kDesignPt);
    if (!pt.isValid()) {
        // A control added after the sizer: its inherited font is already scaled when its
        // parent is a scaled control.
        const bool parentScaled = w->parentWidget() && hasDesignRect(w->parentWidget());
        // For example, an inherited 12 pt font under a parent already scaled by 1.5 records a
        // design size of 8 pt, so it is not scaled twice.
        pt = w->font().pointSizeF() / (parentScaled ? fs : 1.0);
        w->setProperty(kDesignPt, pt);
    }
    // A font set in pixels reports -1 as its point size, so its size is left alone.
    if (pt.toDouble() > 0) {
        QFont f = w->font();
        f.setPointSizeF(pt.toDouble() * fs);
        w->setFont(f);
    }
}

Sizer *Sizer::of(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property(kSizer);
        if (v.isValid())
            return qobject_cast<Sizer *>(v.value<QObject *>());
    }
    return nullptr;
}

bool Sizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Resize)
        apply();
    // The event is passed on, so the surface still handles its own resize.
    return QObject::eventFilter(watched, event);
}

} // namespace forms
