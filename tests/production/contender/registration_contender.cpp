// One terminal of the registration contention test: registers work orders on the embedded plant
// of a folder as the registration screen does (draw the day's next number, insert the order),
// each in a numbered save. Prints how many failed and the boxes an operator would have seen.
//   registration_contender FOLDER ORDERS

#include "core/ModDB.h"
#include "core/globals.h"
#include "platform/forms/msgbox.h"
#include "production/worklist_rules.h"
#include "production/worklist_sql.h"

#include <QApplication>

#include <cstdio>

using namespace production;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    forms::MsgBoxRecorder boxes;
    gGlbl_IMIP = QStringLiteral("file:") + QString::fromLocal8Bit(argv[1]);
    gGlbl_DBUser = QStringLiteral("sa");
    gGlbl_DBName = QStringLiteral("MES_NORVA");
    if (!ModDB::gfDBConnect())
        return 3;
    const int orders = std::atoi(argv[2]);
    int failed = 0;
    for (int i = 0; i < orders; ++i) {
        const ModDB::NumberedSave numbered(gGlbl_Conn);
        sql::NewOrder order;
        order.jisiDate = QStringLiteral("2024-03-05");
        order.processCode = QStringLiteral("PR1");
        order.equipmentCode = QStringLiteral("E1");
        order.productCode = QStringLiteral("P1");
        order.prodNo = ModDB::gfGetValue(sql::nextOrderNumber(QStringLiteral("20240305")), gGlbl_Conn).toString();
        if (ModDB::gfLastFailed() || checkDailyNumber(QStringLiteral("20240305"), order.prodNo) != DailyNumber::Usable
            || !ModDB::gfExecBatchCount({sql::insertOrder(order)}, gGlbl_Conn, QStringLiteral("frm_S_Jakup"), 1))
            ++failed;
    }
    QStringList seen;
    for (const auto &b : boxes.boxes())
        seen << b.text;
    std::printf("%d failed; boxes: %s\n", failed, seen.join(QStringLiteral(" | ")).toUtf8().constData());
    return failed == 0 && seen.isEmpty() ? 0 : 1;
}
