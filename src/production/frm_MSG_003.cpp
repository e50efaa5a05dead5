/*
 * Continues a work order from the running-work screen. Command14 looks up the order named by the
 * hidden lblseq and refuses when there is none or its status is "2". Otherwise it fills a
 * sql::NewRecord from the order's fields and the clock, then hands the record to startRecord.
 * startRecord's callback queues the record insert and the order status statement in
 * gGlbl_SqlBatch. AA tells the opener how the dialog closed: "Exit" after a start, or "Cancel"
 * from Command1 or Escape.
 */
#include "production/frm_MSG_003.h"

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/design.h"
#include "platform/forms/msgbox.h"
#include "platform/system/clock.h"
#include "production/dayreport_rules.h"
#include "production/dayreport_sql.h"
#include "production/record_start.h"
#include "touch/window_keys.h"

using namespace forms;
using namespace production;

namespace {

const QString kName = QStringLiteral("frm_MSG_003");
const QString kCaption = QStringLiteral("Form1");
const QString kQuestion = QStringLiteral("계속 입력을 하시겠습니까?");

WindowDesign msg003Design()
{
    WindowDesign d{kName, kCaption, QRect(0, 0, 5955, 2820), 14915091};   // 0xE39613
    d.topmost = true;
    return d;
}

} // namespace

Msg003View::Msg003View(QDialog *w) : touch::ConfirmView(w, QRect(600, 480, 4935, 615), kQuestion)
{
    lblseq = place<Label>(w, QStringLiteral("lblseq"), 120, 120, 600, 300);
    lblseq->setVisible(false);
}

frm_MSG_003::frm_MSG_003() : Form(msg003Design()) {}

void frm_MSG_003::wire(Msg003View &v)
{
    QObject::connect(v.Command14, &QAbstractButton::clicked, this, &frm_MSG_003::Command14_Click);
    QObject::connect(v.Command1, &QAbstractButton::clicked, this, &frm_MSG_003::Command1_Click);
    // Escape answers the same as Command1, setting "Cancel".
    touch::onWindowKey(v.Lb_msg->window(), Qt::Key_Escape, [this] { Command1_Click(); });
}

void frm_MSG_003::Form_Load()
{
    touch::placeAtListFraction(*this, 0.35);
    view().Lb_msg->setCaption(kQuestion);
}

void frm_MSG_003::Command1_Click()
{
    AA = QStringLiteral("Cancel");
    unload();
}

void frm_MSG_003::Command14_Click()
{
    const QString seq = view().lblseq->Caption();
    gGlbl_Sql = sql::orderForContinue(seq);
    // Goes on only if the query succeeded, the recordset is open and it has a row. Otherwise the
    // recordset is closed if it is open, and the no-order message is shown.
    if (!ModDB::gfExists(gGlbl_Sql, gGlbl_Conn, false, kCaption) || gGlbl_Rs.State() != db::adStateOpen
        || gGlbl_Rs.Eof()) {
        if (gGlbl_Rs.State() == db::adStateOpen)
            gGlbl_Rs.Close();
        touch::showMessage001(QStringLiteral("작업지시가 없습니다."));
        return;
    }
    sql::NewRecord r;
    // The fields are read by position: number, process, product, quantity, date, employee, crew,
    // equipment and status.
    r.prodNo = gGlbl_Rs.Fields(0).toString();
    r.seq = seq;
    r.processCode = gGlbl_Rs.Fields(1).toString();
    r.productCode = gGlbl_Rs.Fields(2).toString();
    r.jisiQty = gGlbl_Rs.Fields(3).toDouble();
    r.jisiDate = gGlbl_Rs.Fields(4).toString();
    r.employeeNo = gGlbl_Rs.Fields(5).toString();
    // The crew count is clamped into 0..MaxCrew before it is narrowed to qint16, so a count above
    // MaxCrew becomes MaxCrew and a negative one becomes 0.
    r.employeeSu = qint16(qBound(0LL, countOf(gGlbl_Rs.Fields(6).toString()), MaxCrew));
    r.equipmentCode = gGlbl_Rs.Fields(7).toString();
    const QString status = gGlbl_Rs.Fields(8).toString();
    // Closed once the fields are copied, before either return below.
    gGlbl_Rs.Close();
    // A running order has its record already: a second one would run beside it.
    if (status == QStringLiteral("2")) {
        touch::showMessage001(QStringLiteral("이미 진행중인 작업입니다."));
        return;
    }

    const QDateTime now = platform::Clock::now();
    r.sdate = now.toString(QStringLiteral("yyyy-MM-dd"));
    // The start time is kept as "HH:mm" with a colon, while the last-change time is "HHmmss".
    r.stime = now.toString(QStringLiteral("HH:mm"));
    r.lastDate = r.sdate;
    r.lastTime = now.toString(QStringLiteral("HHmmss"));
    // The callback receives the record as numbered by startRecord. Each statement overwrites the
    // batch's last slot and then appends a fresh empty slot.
    const StartResult started = startRecord(
        r,
        [](const sql::NewRecord &numbered) {
            gGlbl_SqlBatch.last() = sql::insertRecord(numbered);
            gGlbl_SqlBatch.append(QString());
            gGlbl_SqlBatch.last() = sql::continueOrderStatus(numbered.seq);
            gGlbl_SqlBatch.append(QString());
        },
        kName, status);
    if (started.outcome != StartOutcome::Started) {
        const QString text = startMessage(started);
        // When startMessage gives no text for the outcome, the generic failure box is shown
        // instead.
        if (!text.isEmpty())
            touch::showMessage001(text);
        else
            MsgBox(QStringLiteral("저장실패"), vbCritical, QStringLiteral("오류"));
        return;
    }
    // Started: the dialog closes, and nothing else is shown or refreshed.
    AA = QStringLiteral("Exit");
    unload();
}
