#pragma once

#include "platform/spread/cellformat.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <span>
#include <vector>

// The grid's storage, without any widget: cell values, cell settings at the four levels (cell,
// row, column, whole sheet), column ids, spans, and the row searches. The widget draws from it.
//
// Addressing: data rows 1..maxRows, data columns 1..maxCols; column 0 (also -1000) is the
// row-header column; header rows are -1000 + n (n from 0), and row 0 is the last header row;
// -1 as a row means every data row, as a column every data column.
namespace spread {

// One setting of a cell. Each is written at one level and read from the most recent write among
// the cell, its row, its column and the whole sheet, so a setting made for -1 reaches rows and
// columns added later, and a later cell setting overrides it (and the other way round).
enum class Attr : quint8 {
    CellType, BackColor, ForeColor, Lock, HAlign, VAlign, FontName, FontSize, FontBold,
    CellTag, CellNote, Formula, NumberMax, NumberMin, DecPlaces, ShowSep, MaxEditLen, MultiLine,
    Time24, ComboList, ComboWidth, ButtonText, Picture, PictStretch, DataFillEvent,
    BorderLeft, BorderRight, BorderTop, BorderBottom, RowMerge, ColMerge,
    Count
};

class AttrSet
{
public:
    const QVariant *find(Attr id, quint32 *stamp = nullptr) const;
    void set(Attr id, quint32 stamp, const QVariant &value);
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }

private:
    struct Entry {
        Attr id;
        quint32 stamp;
        QVariant value;
    };
    std::vector<Entry> m_entries;
};

// Where an address lands.
struct Address {
    enum Kind : quint8 { Invalid, Data, Header, All } rowKind = Invalid, colKind = Invalid;
    int row = 0;    // data row (1-based) or header index (0-based)
    int col = 0;    // data column (1-based) or 0 for the row-header column
};

struct Span {
    int col = 0, row = 0, cols = 1, rows = 1;    // row in grid addressing (headers -1000 + n)
};

// Fill order of a bulk fill's value list.
enum class FillOrder { RowMajor, ColumnMajor };

// The kept values of one row as a bulk fill writes them, cell after cell: a value is appended
// (or written into room() and committed), then endCell() closes the cell.
class RowBuilder
{
public:
    void append(QStringView v);
    // Room for up to `units` more UTF-16 units after what is written; commit(end) keeps what was
    // written there up to end.
    QChar *room(qsizetype units);
    void commit(const QChar *end) { m_size = end - reinterpret_cast<const QChar *>(m_buf.data()); }
    void endCell() { m_ends.push_back(quint32(m_size)); }

private:
    friend class Sheet;
    void clear()
    {
        m_size = 0;
        m_ends.clear();
    }
    QStringView cell(size_t j) const;

    std::vector<char16_t> m_buf;
    qsizetype m_size = 0;
    std::vector<quint32> m_ends;    // end of each cell's value in m_buf
};

// Writes the kept values of one row of a bulk fill: `row` is the grid row, `types` the type of
// each column of the fill in that row; one value per type, in order.
using RowWriter = std::function<void(int row, std::span<const TypeLimits> types, RowBuilder &out)>;

class Sheet
{
public:
    Sheet();

    int maxRows() const { return int(m_rows.size()); }
    int maxCols() const { return m_maxCols; }
    int headerRows() const { return int(m_headers.size()); }
    void setMaxRows(int rows);
    void setMaxCols(int cols);
    void setHeaderRows(int rows);

    Address resolve(int col, int row) const;

    // Values: Value is what the cell keeps, Text what it shows (formatted by its type).
    QString value(int col, int row) const;
    QString text(int col, int row) const;
    // Write a value or a text; the cell's type turns it into the kept value. Returns true when
    // the kept value changed. A row or column of -1 writes every data row or column.
    bool setValue(int col, int row, const QString &input);
    bool setText(int col, int row, const QString &input) { return setValue(col, row, input); }

    // Settings. Reads resolve through the levels; writes go to the level the address names.
    // level (optional): where the value came from: 0 default, 1 sheet, 2 column, 3 row, 4 cell.
    QVariant attr(Attr id, int col, int row, int *level = nullptr) const;
    void setAttr(Attr id, int col, int row, const QVariant &value);
    int cellType(int col, int row) const;
    int decPlaces(int col, int row) const;

    // Column ids.
    QString colId(int col) const;
    void setColId(int col, const QString &id);
    int colFromId(const QString &id) const;    // -1 when no column carries the id

    // Rows move: InsertRows / DeleteRows keep the row count; the rows that fall off the end are
    // lost (insert) or a blank row comes in at the end (delete).
    void insertRows(int row, int count);
    void deleteRows(int row, int count);
    void clearRange(int col, int row, int col2, int row2, bool dataOnly);

    // Column search: rows after rowStart up to and including rowEnd (rowEnd -1 or beyond the
    // last row: the last row); flag 4 compares kept values, else shown texts; flag 8 makes letter
    // case count; flag 2 matches a beginning. -1 when not found.
    enum SearchFlag { SearchPartial = 2, SearchValue = 4, SearchCaseSensitive = 8 };
    int searchCol(int col, int rowStart, int rowEnd, const QString &text, int flags) const;

    // Spans.
    void addSpan(const Span &span);
    void removeSpan(int col, int row);
    const Span *spanAt(int col, int row) const;    // the span covering the cell, if any
    const std::vector<Span> &spans() const { return m_spans; }

    // Bulk fill: nCols x nRows values from (col, row), each turned by its cell's type, the row
    // count raised to hold them. Values beyond the last column are skipped.
    void fill(int col, int row, int nCols, int nRows, std::span<const QString> values, FillOrder order);
    // The same fill with the kept values written by `write`, row by row, for a source that makes
    // them faster than through a text per cell (what `write` keeps must be what valueFor keeps).
    void fillRows(int col, int row, int nCols, int nRows, const RowWriter &write);

    quint32 nextStamp() { return ++m_stamp; }

private:
    struct RowData {
        QString text;                   // the kept values of columns 0..n-1, one after another
        std::vector<quint32> ends;      // end offset of each column's value in text
        AttrSet attrs;                  // settings made for the whole row
        std::vector<std::pair<int, AttrSet>> cells;    // settings of single cells, by column

        QStringView valueAt(int col) const;
        void setValueAt(int col, QStringView v);
        AttrSet *cellAttrs(int col, bool create);
        const AttrSet *cellAttrs(int col) const;
    };
    struct ColumnData {
        QString id;
        AttrSet attrs;    // settings made for every row of the column
    };

    RowData *rowData(const Address &a);
    const RowData *rowData(const Address &a) const;
    bool setKept(const Address &a, QStringView input);
    void forEachCell(const Address &a, const std::function<void(const Address &)> &fn);
    void shiftSpans(int fromRow, int delta);

    std::vector<RowData> m_rows;
    std::vector<RowData> m_headers;
    std::vector<ColumnData> m_cols;    // index 0: the row-header column
    AttrSet m_sheet;
    std::vector<Span> m_spans;
    int m_maxCols = 0;
    quint32 m_stamp = 0;
};

} // namespace spread
