#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace forms {

// Stand-in of the screens' sizer control (`ActiveSizer1`): it keeps the design place of every
// control of its surface (see setDesignRect) and, whenever the surface changes size, puts each
// control at its design place scaled from the design surface to the surface's size now, and its
// font at the design size scaled by the smaller of the two factors, so texts never outgrow
// their boxes. Controls without a design place (the inner parts of composite widgets) are left
// to their owners.
class Sizer : public QObject
{
    Q_OBJECT
public:
    Sizer(QWidget *surface, const QSize &designTwips);

    QWidget *surface() const { return m_surface; }
    QSize designSize() const { return m_design; } // twips
    double scaleX() const { return m_sx; }
    double scaleY() const { return m_sy; }
    double fontScale() const { return qMin(m_sx, m_sy); }

    // Scales every control to the surface's size now (also run on each resize of the surface).
    void apply();
    // Scales one control of the surface (a control placed or moved after the sizer was made).
    void applyTo(QWidget *w);

    // The sizer that scales `w`: the one of the nearest surface among w and its ancestors.
    static Sizer *of(const QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_surface;
    QSize m_design;
    double m_sx = 1.0;
    double m_sy = 1.0;
};

} // namespace forms
