/*
 * Builds the full-screen WorkOrderListStandIn window, named frm_S_jakupjisi_list and holding only
 * a title label; neighbours() hands this screen out as the work-order list until another accessor
 * is registered.
 */
#include "touch/worklist_standin.h"

#include "platform/forms/design.h"

namespace touch {

WorkOrderListStandInView::WorkOrderListStandInView(QDialog *w)
{
    lblTitle = forms::place<forms::Label>(w, QStringLiteral("lblTitle"), 240, 120, 9000, 615);
    lblTitle->setCaption(QStringLiteral("작업지시목록"));
    lblTitle->setTransparent(true);
    forms::setDesignFont(lblTitle, QStringLiteral("맑은 고딕"), 20, true);
}

WorkOrderListStandIn::WorkOrderListStandIn()
    : Form(forms::WindowDesign{QStringLiteral("frm_S_jakupjisi_list"), QStringLiteral("작업지시목록"),
                               QRect(0, 0, forms::FullScreenWidth, forms::FullScreenHeight),
                               forms::color::SysButtonFace, forms::WindowDesign::None, true, true})
{
}

} // namespace touch
