#include "history/frm_S_Report_Sangsan.h"

#include "core/ModIP.h"
#include "core/globals.h"
#include "platform/system/clock.h"
#include "touch/keypads.h"

namespace {

// The pack quantity and label count columns, small pack first.
struct PackColumns
{
    const char *pack;
    const char *count;
};
constexpr PackColumns kPacks[] = {{"소포장수량", "소출력수"}, {"대포장수량", "대출력수"}};

} // namespace

void frm_S_Report_Sangsan::wire(HistoryView &v)
{
    HistoryFrame::wire(v);
    QObject::connect(v.ss, &spread::fpSpread::DblClick, this, &frm_S_Report_Sangsan::ss_DblClick);
    QObject::connect(v.ss, &spread::fpSpread::ButtonClicked, this, &frm_S_Report_Sangsan::ss_ButtonClicked);
    QObject::connect(v.btn_gongjung, &QAbstractButton::clicked, this, &frm_S_Report_Sangsan::btn_gongjung_Click);
}

void frm_S_Report_Sangsan::loadSteps()
{
    view().dtpSt_date->setValue(platform::Clock::today());
    lsSpreadInit();
    lsQuery();
    lsProcessButtons();
}

QDate frm_S_Report_Sangsan::processDate()
{
    return view().dtpSt_date->Value();
}

void frm_S_Report_Sangsan::lsSpreadInit()
{
    constexpr int T = spread::CellTypeEdit, N = spread::CellTypeNumber, B = spread::CellTypeButton;
    static const Column columns[] = {
        {"작업지시번호", "작업지시번호", 15, T, 0, false, true},
        {"생산실적순번", "생산실적순번", 14, T, 0, true, true},
        {"공정코드", "공정코드", 6, T, 0, true, true},
        {"공정명", "공정명", 10, T, 0, false, true},
        {"설비명", "설비명", 23, T, 0, false, true},
        {"product_code", "product_code", 15, T, 2, true, true},
        {"품번", "품번", 33, T, 0, false, true},
        {"Rev.No", "Rev.No", 8, T, 0, true, true},
        {"품명", "품명", 30, T, 0, false, true},
        {"계획수량", "계획수량", 10, N, 1, false, true},
        {"생산수량", "생산수량", 10, N, 1, false, true},
        {"양품수량", "양품수량", 10, N, 1, false, true},
        {"불량수량", "불량수량", 10, N, 1, false, true},
        {"소포장\n수량", "소포장수량", 8, N, 2, true, true},
        {"소포장\n출력수", "소출력수", 8, N, 2, true, false},
        {"바코드\n소포장", "바코드소포장", 8, B, 2, true, false},
        {"대포장\n수량", "대포장수량", 8, N, 2, true, true},
        {"대포장\n출력수", "대출력수", 8, N, 2, true, false},
        {"바코드\n대포장", "바코드대포장", 8, B, 2, true, false},
        {"사번", "사번", 8, T, 0, true, true},
        {"성명", "성명", 15, T, 0, true, true},
        {"차종명", "차종명", 15, T, 0, true, true},
        {"종료날짜", "종료날짜", 15, T, 0, true, true},
    };
    layColumns(columns, int(std::size(columns)), 0);
    grid().SetCellText(QStringLiteral("바코드소포장"), -1, QStringLiteral("출력"));
    grid().SetCellText(QStringLiteral("바코드대포장"), -1, QStringLiteral("출력"));
}

void frm_S_Report_Sangsan::lsQuery()
{
    lsProcessButtons();
    gGlbl_Sql = history::productionHistorySql(view().dtpSt_date->Value(), ModIP::gfGetIPAddress(), lvProcessFilter);
    fillGrid(gGlbl_Sql);
}

void frm_S_Report_Sangsan::lsSum()
{
    clsSpread &g = grid();
    const int rows = view().ss->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        const QString good = g.GetCellText(QStringLiteral("양품수량"), r);
        for (const PackColumns &p : kPacks) {
            const long long labels = history::labelCount(good, g.GetCellText(QString::fromUtf8(p.pack), r));
            g.setValueWithColID(QString::fromUtf8(p.count), r, QString::number(labels));
        }
    }
}

void frm_S_Report_Sangsan::ss_DblClick(int Col, int Row)
{
    spread::fpSpread *ss = view().ss;
    for (const PackColumns &p : kPacks) {
        const QString id = QString::fromUtf8(p.count);
        if (Col != ss->GetColFromID(id))
            continue;
        touch::frmKey2 &pad = forms::screen<touch::frmKey2>();
        pad.showModal();
        // Written as typed; a cancelled keypad empties the cell.
        grid().setValueWithColID(id, Row, pad.KEYPAD_no);
    }
}

void frm_S_Report_Sangsan::lsRefresh()
{
    lsClearFilter();
    lsQuery();
}
