#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/value_controls.h"

class ImgBox;
class QGroupBox;

struct frm_S_ImgSHow_TwoView
{
    explicit frm_S_ImgSHow_TwoView(QDialog *window);
    QGroupBox *Frame1;                 // "이미지"
    ImgBox *imgProduct;
    forms::ProgressBar *ProgressBar1;
    forms::Timer *Timer1;              // one step of the bar every 100 ms
};

// The picture loader "이미지 로더 2" of a picture-monitor PC: the picture of the part that the
// equipment shown on this PC is running now, looked up again each time the progress bar is full
// (about every ten seconds), or the no-photo picture when there is none.
class frm_S_ImgSHow_Two : public forms::Form<frm_S_ImgSHow_TwoView>
{
    Q_OBJECT
public:
    frm_S_ImgSHow_Two();

    void Timer1_Timer();
    void lsQuery();

    // The file shown last (empty until a picture has been loaded).
    QString shownFile() const { return m_shown; }

    // This PC's folder of part pictures (a value of the installation), and the no-photo
    // picture that start-up downloads ("img/no_photo.gif" in the program folder).
    static QString pictureFolder();
    static QString noPhotoPath();

protected:
    void Form_Load() override;
    void wire(frm_S_ImgSHow_TwoView &v) override;

private:
    bool showFile(const QString &file);
    void failed();

    QString m_shown;
};
