#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace forms {

// Screens are designed in twips: 15 twips are one pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;
inline constexpr int FullScreenWidth = 19200;  // design surface of the full screens, twips
inline constexpr int FullScreenHeight = 15360;

int twipsToPx(double twips);
double pxToTwips(int px);
QRect twipsToPx(const QRect &twips);

// The design place of a control: its rectangle in twips relative to its parent, as the design
// gives it. The sizer scales from this rectangle, so a control keeps its proportions however
// often the window is resized.
void setDesignRect(QWidget *w, const QRect &twips);
bool hasDesignRect(const QWidget *w);
QRectF designRect(const QWidget *w);

// The design font of a control: face and size in points as the design names them. The face is
// one of the screens' Korean faces or any other; substitutions make it render with an installed
// Hangul font. The sizer scales the point size.
void setDesignFont(QWidget *w, const QString &family, double pointSize, bool bold = false,
                   bool italic = false, bool underline = false);
double designPointSize(const QWidget *w);

// Creates a control of type T as a child of `parent`, names it (the name tests find it by) and
// puts it at its design place in twips.
template <class T>
T *place(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    T *c = new T(parent);
    c->setObjectName(name);
    setDesignRect(c, QRect(left, top, width, height));
    return c;
}

// Moves a control to a place given in twips of the window as it is now scaled (what a screen's
// code sees when it sets Left/Top/Width/Height at run time); the design place follows, so the
// next resize keeps the move.
void moveTwips(QWidget *w, const QRect &twipsNow);
QRect geometryTwips(const QWidget *w); // the control's place now, in twips

} // namespace forms
