#pragma once

// The save and the delete of one inspection on the shared connection, without the screen: the
// screen hands over what it shows and shows the outcome.

#include "inspection/inspection_sql.h"

namespace inspection {

inline const QString Location = QStringLiteral("자주검사등록");

// What the screen shows of one inspection.
struct ShownInspection
{
    QString seq;
    QString productCode;
    QString testNum;
    QString juya;          // "주간" or anything else
    QString savedNumber;   // lbl_jaju_num: the number of the order's other shift, or ""
    QString quantity;      // lblipha_su
    QString inspector;     // lblemployee_no
    QString testDate;      // dtptest_date, "yyyy-mm-dd"
    bool pass = true;
    bool complete = false;
};

struct SaveOutcome
{
    bool saved = false;
    QString message;       // for the message dialog when not saved; "" when the cause was shown
};

// Counts the saved headers of the identity, draws a number for a new one, and writes the header
// and the items in one transaction in which every statement must write exactly one row.
SaveOutcome saveInspection(const ShownInspection &shown, const QList<sql::Item> &items);

// The next inspection number of a test date, "" when the query fails.
QString newInspectionNumber(const QString &testDate);

} // namespace inspection
