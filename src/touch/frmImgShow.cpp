/*
 * Shows a picture in a small modeless viewer window that the user can drag by the picture and
 * close by double-clicking it. `ImgBox` stretches the picture over itself and turns Qt mouse
 * events into its own signals. `wire` connects those signals to the screen's handlers. A left
 * press stores the grab point in `lvDrag`, `lvDragX` and `lvDragY`, each move shifts the window by
 * the pointer's offset from that point, and a left release ends the drag. `showImage` fills and
 * enlarges the one shared screen instance, places it and shows it.
 */
#include "touch/frmImgShow.h"

#include "core/ModFN.h"

#include "platform/forms/design.h"

#include <QMouseEvent>

namespace {
forms::WindowDesign viewerDesign()
{
    forms::WindowDesign d;
    d.name = QStringLiteral("frmImgShow");
    d.caption = QStringLiteral("이미지보기");
    // The design rectangle in twips; this is the size the window has until `showImage` enlarges
    // it.
    d.twips = QRect(45, 345, 4635, 3090);
    d.border = forms::WindowDesign::FixedSingle;
    d.sizer = true;
    return d;
}

QPoint toTwips(const QPoint &px)
{
    // Press coordinates are converted to twips so the drag offset is in the same unit as `Left()`
    // and `Top()`.
    return QPoint(int(forms::pxToTwips(px.x())), int(forms::pxToTwips(px.y())));
}
} // namespace

ImgBox::ImgBox(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

void ImgBox::setPicture(const QPixmap &p)
{
    setPixmap(p);
}

void ImgBox::mousePressEvent(QMouseEvent *e)
{
    // Press and release send the single button that changed, while a move sends every button still
    // held.
    Q_EMIT MouseDown(int(e->button()), e->position().toPoint());
}

void ImgBox::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT MouseMove(int(e->buttons()), e->position().toPoint());
}

void ImgBox::mouseReleaseEvent(QMouseEvent *e)
{
    Q_EMIT MouseUp(int(e->button()), e->position().toPoint());
}

void ImgBox::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT DblClick();
}

frmImgShowView::frmImgShowView(QDialog *window)
{
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    img = forms::place<ImgBox>(window, QStringLiteral("img"), 2, 2, 4511, 2966);
}

frmImgShow::frmImgShow() : forms::Form<frmImgShowView>(viewerDesign()) {}

void frmImgShow::wire(frmImgShowView &v)
{
    connect(v.img, &ImgBox::MouseDown, this, &frmImgShow::img_MouseDown);
    connect(v.img, &ImgBox::MouseMove, this, &frmImgShow::img_MouseMove);
    connect(v.img, &ImgBox::MouseUp, this, &frmImgShow::img_MouseUp);
    connect(v.img, &ImgBox::DblClick, this, &frmImgShow::img_DblClick);
}

void frmImgShow::showImage(const QPixmap &picture)
{
    frmImgShow &f = forms::screen<frmImgShow>();
    frmImgShowView &v = f.view();
    v.img->setPicture(picture);
    f.setWidth(10000);
    // The width is set first so that `f.Width()` already gives the new width when the picture is
    // stretched to it; the height is then handled the same way.
    forms::moveTwips(v.img, QRect(forms::geometryTwips(v.img).topLeft(), QSize(f.Width(), forms::geometryTwips(v.img).height())));
    f.setHeight(10000);
    forms::moveTwips(v.img, QRect(forms::geometryTwips(v.img).topLeft(), QSize(forms::geometryTwips(v.img).width(), f.Height())));
    f.setLeft(1000);
    f.setTop(1000);
    f.show();
}

void frmImgShow::img_MouseDown(int button, const QPoint &at)
{
    if (button == Qt::LeftButton) {
        lvDrag = true;
        const QPoint t = toTwips(at);
        lvDragX = t.x();
        lvDragY = t.y();
    }
}

void frmImgShow::img_MouseMove(int, const QPoint &at)
{
    // A move without a preceding left press does nothing.
    if (!lvDrag)
        return;
    const QPoint t = toTwips(at);
    // Each move brings the grabbed point of the picture back under the pointer.
    setLeft(Left() - (lvDragX - t.x()));
    // For example, grabbed at (300, 200) with the pointer now at (420, 200), the left edge grows
    // by 120 and the top stays.
    setTop(Top() - (lvDragY - t.y()));
}

void frmImgShow::img_MouseUp(int button, const QPoint &)
{
    // Only a left release ends the drag; releasing another button leaves it running.
    if (button == Qt::LeftButton)
        lvDrag = false;
}

void frmImgShow::img_DblClick()
{
    unload();
}
