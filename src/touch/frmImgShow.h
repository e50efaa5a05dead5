#pragma once

#include "platform/forms/screen.h"

#include <QLabel>

class QPixmap;

// The picture of the viewer: stretched over the control, with a single-line border; it reports
// the mouse in its own coordinates so the screen can drag its window.
class ImgBox : public QLabel
{
    Q_OBJECT
public:
    explicit ImgBox(QWidget *parent = nullptr);
    void setPicture(const QPixmap &p);

Q_SIGNALS:
    void MouseDown(int button, const QPoint &at);
    void MouseMove(int buttons, const QPoint &at);
    void MouseUp(int button, const QPoint &at);
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

struct frmImgShowView
{
    explicit frmImgShowView(QDialog *window);
    ImgBox *img;
};

// The picture viewer "이미지보기": dragged by its picture, closed by a double click on it.
class frmImgShow : public forms::Form<frmImgShowView>
{
    Q_OBJECT
public:
    frmImgShow();

    // What ModFN::gsShowImage does: the picture, 10000 x 10000 twips at 1000, 1000, modeless.
    static void showImage(const QPixmap &picture);

    void img_MouseDown(int button, const QPoint &at);
    void img_MouseMove(int buttons, const QPoint &at);
    void img_MouseUp(int button, const QPoint &at);
    void img_DblClick();

    bool lvDrag = false;
    int lvDragX = 0;   // twips of the picture where the button went down
    int lvDragY = 0;

protected:
    void wire(frmImgShowView &v) override;
};
