#pragma once

// The print buffer of process-move tickets (S_DATAREPORT1): one row per ticket, the left tag in
// the columns without suffix and the right tag in the same columns with "2". Every print marks
// its row with a token of its own in the remark columns (Bigo, Bigo2), which the report does not
// print: the print writes, reads and deletes only the rows of its token, so two terminals that
// print at the same time never see or remove each other's tags. Statements are built line by
// line, each line preceded by a line feed; text values are quoted once.

#include "history/tag_report.h"

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace ticket {

// What a ticket prints of one production record.
struct Values
{
    QString processName;    // grid 공정명
    QString carName;        // grid 차종명
    QString goodQty;        // grid 양품수량, its value; empty reads 0
    QString productCode;    // grid product_code
    QString pumbun;         // grid 품번
    QString productName;    // grid 품명
    QString lotNo;          // the record's lot number
    QString key;            // the record's op_seq_sub
    QString employeeName;   // grid 성명
    QString endDate;        // grid 종료날짜, yyyy-mm-dd
};

// "2013-05-10" -> "2013년 05월 10일 " (with its trailing blank); an empty date stays empty and
// a text that is no date is printed as it stands.
QString productionDateText(const QString &endDate);

// The token of one print: the terminal's address, the time to the millisecond and a random
// part, "10.1.2.3/20240315103000123/9f3a".
QString printToken(const QString &terminal, const QDateTime &at);
// What every token of a terminal begins with.
QString tokenPrefix(const QString &terminal);

// The statements of a print.
QString recordQtySql(const QString &key);
QString recordLotSql(const QString &key);
QString insertSql(const Values &v, const QString &token);
QString updateSql(const Values &v, const QString &token);
QString readSql(const QString &token);
QString deleteSql(const QString &token);
// The rows an earlier run of this terminal left behind (a print cut off before its deletion).
QString staleRowsSql(const QString &terminal);

// Writes the ticket's row: the insert, then the update, each in a transaction of its own; stops
// at the first failure, which is logged with `location`.
bool writeBuffer(const Values &v, const QString &token, db::Connection &conn, const QString &location);
// The rows of a token as the report reads them; nothing after a logged failure.
std::optional<QList<TagRow>> readBuffer(const QString &token, db::Connection &conn, const QString &location);

} // namespace ticket
