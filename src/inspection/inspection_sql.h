#pragma once

// The statements of the inspection screen, built line by line as the shared SQL text is (every
// line preceded by one line feed). Text values are quoted through ModFN::gfSqlQuote; the shift
// and the quantities are written from parsed numbers; the member code is pasted as it is held
// (already quoted).

#include "inspection/inspection_rules.h"

#include <QSet>
#include <QStringList>

namespace inspection::sql {

// The items of the standard `testNum` in force for the product, with the values saved for the
// work order and shift. `testDate` only stands in the line comment of the header join.
QString gridQuery(const QString &seq, const QString &productCode, int shift, const QString &testNum,
                  const QString &testDate);

QString picturePathQuery(const QString &testNum);

// The next inspection number of a test date ("yyyy-mm-dd"), aliased 전표번호.
QString nextInspectionNumber(const QString &testDate);

// Saved headers of one inspection identity, and the first of them and its item keys.
QString countHeaders(const QString &productCode, int shift, const QString &seq);
QString savedHeader(const QString &productCode, int shift, const QString &seq);   // process_num, process_test_date, process_test_num
QString savedItems(const QString &productCode, int shift, const QString &seq);    // process_test_num_sub

// One inspection as the save writes it.
struct Inspection
{
    QString seq;
    QString productCode;
    QString testNum;
    int shift = 1;
    QString testDate;      // "yyyy-mm-dd": of the screen for a new inspection, else as saved
    QString number;        // process_num
    bool complete = false; // "입력완료"
    bool pass = true;
    Quantities qty;
    QString inspector;     // employee number
    QString lastDate;      // "yyyy-mm-dd"
    QString lastTime;      // "hhmmss"
    QString memberCode;    // gGlbl_MemberCode, already quoted
};

// One grid row.
struct Item
{
    QString sub;                   // 세부출하검사번호
    std::array<QString, 9> x;      // x1 .. x9
    QString check;                 // 검사확인
    QString verdict;               // 판정
    QString remark;                // 비고
};

// The header insert adds its row only while no header of the identity exists and no other work
// order holds the number, so that two terminals saving at once cannot both write it.
QString headerInsert(const Inspection &in);
QString headerUpdate(const Inspection &in);
QString itemInsert(const Inspection &in, const Item &item);
QString itemUpdate(const Inspection &in, const Item &item);

// The statement list of one save, header first, then the items in grid order. On the update
// path an item without a saved row is inserted. Each statement writes exactly one row.
QStringList saveStatements(const Inspection &in, const QList<Item> &items, bool update, const QSet<QString> &savedItemKeys);

// The two deletes of one inspection identity under the standard shown.
QStringList deleteStatements(const QString &testNum, const QString &productCode, int shift, const QString &seq);

} // namespace inspection::sql
