/*
 * Builds a reduced running-work screen: a title label, four blank labels named like the
 * running-work labels, and a button back to the work-order list. The view places its controls on
 * the dialog it is given. wire then connects the button to the form's handler, so it must run
 * after the view is built. lsQuery only counts its calls in m_queries.
 */
#include "production/dayreport_standin.h"

#include "platform/forms/design.h"
#include "production/frm_S_jakupjisi_list.h"

using namespace forms;

DayReportStandInView::DayReportStandInView(QDialog *w)
{
    // Every label shares the left 600, the width and the font, and differs only in its top and
    // caption.
    auto label = [w](const char *name, int top, const QString &caption) {
        auto *l = place<Label>(w, QString::fromLatin1(name), 600, top, 18000, 700);
        setDesignFont(l, QStringLiteral("맑은 고딕"), 16, true);
        l->setCaption(caption);
        return l;
    };
    lblTitle = label("lblTitle", 600, QStringLiteral("생산작업현황 (준비중)"));
    lblseq = label("lblseq", 1600, QString());
    lblMold_No = label("lblMold_No", 2400, QString());
    lblProcess_code = label("lblProcess_code", 3200, QString());
    lblOp_seq_sub = label("lblOp_seq_sub", 4000, QString());
    btnJakupJisi = place<TouchButton>(w, QStringLiteral("btnJakupJisi"), 120, 5000, 4215, 855);
    btnJakupJisi->setCaption(QStringLiteral("작업지시목록"));
    setDesignFont(btnJakupJisi, QStringLiteral("맑은 고딕"), 18, true);
}

frm_S_dayReport::frm_S_dayReport()
    : Form(WindowDesign{QStringLiteral("frm_S_dayReport"), QStringLiteral("작업지시목록"),
                        QRect(0, 0, FullScreenWidth, FullScreenHeight), color::SysButtonFace, WindowDesign::None,
                        true, true})
{
}

void frm_S_dayReport::wire(DayReportStandInView &v)
{
    QObject::connect(v.btnJakupJisi, &QAbstractButton::clicked, this, &frm_S_dayReport::btnJakupJisi_Click);
}

void frm_S_dayReport::btnJakupJisi_Click()
{
    screen<frm_S_jakupjisi_list>().show();
    // The list screen is shown before unload, so it is up before this screen goes.
    unload();
}

void frm_S_dayReport::lsQuery()
{
    ++m_queries;
}
