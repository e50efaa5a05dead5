// Filling the grid from a query result. The cells are read where the result keeps them and
// written straight into the grid's rows: a text, a whole number and a date text reach their
// cells without a QString of their own or a parse of the text made from them; any other pair of
// field and column kind goes through the field's text and the cell's own conversion, which is
// the rule every fast way here must keep to.
#include "grid/fill_result.h"

#include "platform/db/backend.h"
#include "platform/spread/fpspread.h"

#include <QDate>
#include <QStringDecoder>

namespace grid {

namespace {

using db::Result;
using Type = db::Value::Type;

// Column kinds whose cells keep what is written as it stands.
bool keepsAsWritten(int cellType)
{
    return cellType != spread::CellTypeDate && cellType != spread::CellTypeTime
        && cellType != spread::CellTypeCheckBox && !spread::isNumericType(cellType);
}

// Decimal digits of a whole number, as its text reads ("-42"), written at `at`; the end.
QChar *writeWhole(QChar *at, qint64 v)
{
    char16_t digits[20];
    int n = 0;
    quint64 m = v < 0 ? 0 - quint64(v) : quint64(v);
    do {
        digits[n++] = char16_t(u'0' + m % 10);
        m /= 10;
    } while (m);
    if (v < 0)
        *at++ = u'-';
    while (n)
        *at++ = QChar(digits[--n]);
    return at;
}

bool digitsAt(QByteArrayView b, qsizetype from, qsizetype n)
{
    for (qsizetype i = from; i < from + n; ++i)
        if (b[i] < '0' || b[i] > '9')
            return false;
    return true;
}

int numberAt(QByteArrayView b, qsizetype from, qsizetype n)
{
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i)
        v = v * 10 + (b[i] - '0');
    return v;
}

class CellWriter
{
public:
    // The kept value of one cell of the result in a column of `type`.
    void write(const char *cell, const spread::TypeLimits &type, spread::RowBuilder &out)
    {
        switch (Result::cellType(cell)) {
        case Type::Null:
            if (type.cellType != spread::CellTypeCheckBox)
                return;    // an empty text, which every other kind keeps empty
            break;
        case Type::Text:
            if (keepsAsWritten(type.cellType)) {
                const QByteArrayView utf8 = Result::cellBytes(cell);
                out.commit(m_utf8.appendToBuffer(out.room(utf8.size()), utf8));
                return;
            }
            if (type.cellType == spread::CellTypeDate && dateText(Result::cellBytes(cell), out))
                return;
            break;
        case Type::Integer:
            if (keepsAsWritten(type.cellType) || spread::isNumericType(type.cellType)) {
                // A whole number's digits are already the plain value a number cell keeps.
                out.commit(writeWhole(out.room(20), Result::cellInteger(cell)));
                return;
            }
            break;
        default:
            break;
        }
        out.append(spread::valueFor(type, Result::cellValue(cell).toString()));
    }

private:
    // "yyyy-mm-dd", alone or before a blank and a time, as a date cell keeps it ("yyyymmdd").
    static bool dateText(QByteArrayView b, spread::RowBuilder &out)
    {
        if (b.size() < 10 || (b.size() > 10 && b[10] != ' ') || b[4] != '-' || b[7] != '-' || !digitsAt(b, 0, 4)
            || !digitsAt(b, 5, 2) || !digitsAt(b, 8, 2)
            || !QDate::isValid(numberAt(b, 0, 4), numberAt(b, 5, 2), numberAt(b, 8, 2)))
            return false;
        QChar *at = out.room(8);
        for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
            *at++ = QChar(char16_t(b[i]));
        out.commit(at);
        return true;
    }

    // As QString::fromUtf8 reads each text (a leading byte-order mark dropped, a broken
    // sequence replaced), cell by cell.
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

} // namespace

void fillFromResult(spread::fpSpread &s, const Result &result)
{
    const size_t rows = result.rowCount();
    const int fields = result.columnCount();
    if (rows == 0 || fields == 0)
        return;
    CellWriter cells;
    s.FillRows(1, 1, fields, int(rows), [&](int row, std::span<const spread::TypeLimits> types, spread::RowBuilder &out) {
        const char *cell = result.row(size_t(row - 1));
        for (const spread::TypeLimits &type : types) {
            cells.write(cell, type, out);
            out.endCell();
            cell = Result::nextCell(cell);
        }
    });
}

} // namespace grid
