/*
 * Stores a grid's values and settings without any widget. Each row keeps its kept values in one
 * string with an end offset per column, so reads return views and writes splice that string.
 * Settings live at four levels (cell, row, column, sheet): each write takes a fresh stamp from
 * nextStamp, and attr returns the newest write among the levels that apply to the address. Public
 * calls take grid coordinates, turn them into an Address with resolve, and expand -1 into every
 * data row or column through forEachCell. Bulk fills work out column types once and build whole
 * rows through a RowBuilder.
 */
#include "platform/spread/sheet.h"

#include <algorithm>

namespace spread {

namespace {

// Grid address of header row 0; header row n is kHeaderBase + n, and as a column the same number
// names the row-header column.
constexpr int kHeaderBase = -1000;

// Font settings are the only ones the row-header column of a data row inherits from its row and
// from the sheet; see attr.
bool isFontAttr(Attr id)
{
    return id == Attr::FontName || id == Attr::FontSize || id == Attr::FontBold;
}

// The value a setting has when no level has written it. An invalid QVariant means not set; its
// toInt and toBool give 0 and false.
QVariant defaultAttr(Attr id)
{
    switch (id) {
    case Attr::CellType: return int(CellTypeEdit);
    case Attr::Lock: return false;
    case Attr::HAlign: return 0;
    case Attr::VAlign: return 0;
    case Attr::DecPlaces: return 2;
    case Attr::ShowSep: return false;
    case Attr::MaxEditLen: return 60;
    case Attr::MultiLine: return false;
    case Attr::Time24: return 0;
    case Attr::ComboWidth: return 0;
    case Attr::PictStretch: return false;
    case Attr::DataFillEvent: return false;
    case Attr::CellTag:
    case Attr::CellNote:
    case Attr::Formula:
    case Attr::NumberMax:
    case Attr::NumberMin:
    case Attr::ComboList:
    case Attr::ButtonText:
    case Attr::FontName:
        return QString();
    default:
        return {};    // colours, sizes, borders, picture: not set
    }
}

} // namespace

// ---- AttrSet -------------------------------------------------------------------------------

const QVariant *AttrSet::find(Attr id, quint32 *stamp) const
{
    // Linear search. A set holds at most one entry per id because set overwrites in place, so the
    // first match is the only one.
    for (const Entry &e : m_entries)
        if (e.id == id) {
            if (stamp)
                *stamp = e.stamp;
            return &e.value;
        }
    return nullptr;
}

void AttrSet::set(Attr id, quint32 stamp, const QVariant &value)
{
    // Rewriting an id replaces both stamp and value, so the entry then counts as the newest write
    // of that setting.
    for (Entry &e : m_entries)
        if (e.id == id) {
            e.stamp = stamp;
            e.value = value;
            return;
        }
    m_entries.push_back({id, stamp, value});
}

// ---- RowData -------------------------------------------------------------------------------

QStringView Sheet::RowData::valueAt(int col) const
{
    // A negative column, or one past the last stored end, reads as empty.
    if (col < 0 || col >= int(ends.size()))
        return {};
    // Column col spans [ends[col-1], ends[col]) in text; e.g. text "abxyz" with ends {2,2,5} gives
    // "ab", "" and "xyz".
    const quint32 start = col == 0 ? 0 : ends[col - 1];
    return QStringView(text).mid(start, ends[col] - start);
}

void Sheet::RowData::setValueAt(int col, QStringView v)
{
    if (col >= int(ends.size())) {
        // Writing nothing past the stored columns leaves the row as it is, so clearing never grows
        // ends.
        if (v.isEmpty())
            return;
        // New columns are padded with the last end, which makes each of them empty.
        ends.resize(col + 1, ends.empty() ? 0u : ends.back());
    }
    const quint32 start = col == 0 ? 0 : ends[col - 1];
    const quint32 end = ends[col];
    // Splice, then shift this and every later end by the size change; e.g. ends {2,2,5}, setting
    // column 1 to "Q" inserts at offset 2, delta 1, ends become {2,3,6}; earlier columns keep
    // their offsets.
    text.replace(start, end - start, v.toString());
    const qint64 delta = qint64(v.size()) - qint64(end - start);
    for (size_t k = size_t(col); k < ends.size(); ++k)
        ends[k] = quint32(qint64(ends[k]) + delta);
}

// Cell settings are (column, set) pairs searched linearly; with create, a missing column gets an
// empty set appended. The pointer is into a vector, so a later creating call may move it.
AttrSet *Sheet::RowData::cellAttrs(int col, bool create)
{
    for (auto &c : cells)
        if (c.first == col)
            return &c.second;
    if (!create)
        return nullptr;
    cells.emplace_back(col, AttrSet());
    return &cells.back().second;
}

const AttrSet *Sheet::RowData::cellAttrs(int col) const
{
    for (const auto &c : cells)
        if (c.first == col)
            return &c.second;
    return nullptr;
}

// ---- Sheet ---------------------------------------------------------------------------------

Sheet::Sheet()
{
    // Column 0 is the row-header column, so m_cols holds maxCols + 1 entries; one header row
    // exists from the start.
    m_cols.resize(1);
    m_headers.resize(1);
}

void Sheet::setMaxRows(int rows)
{
    // Rows past the new count are dropped with their values and settings, and spans anchored on
    // them go too; header spans have negative rows and stay.
    rows = std::max(0, rows);
    m_rows.resize(size_t(rows));
    std::erase_if(m_spans, [rows](const Span &s) { return s.row > rows; });
}

void Sheet::setMaxCols(int cols)
{
    cols = std::max(0, cols);
    // Only a shrink trims: each row keeps ends for columns 0..cols and its text up to the last
    // kept end, and cell settings and spans of removed columns are dropped.
    if (cols < m_maxCols) {
        auto trim = [cols](RowData &r) {
            if (int(r.ends.size()) > cols + 1) {
                r.ends.resize(size_t(cols + 1));
                r.text.truncate(r.ends.back());
            }
            std::erase_if(r.cells, [cols](const auto &c) { return c.first > cols; });
        };
        for (RowData &r : m_rows)
            trim(r);
        for (RowData &r : m_headers)
            trim(r);
        std::erase_if(m_spans, [cols](const Span &s) { return s.col > cols; });
    }
    m_maxCols = cols;
    // Resizing to cols + 1 also drops the ids and settings of removed columns, and adds blank ones
    // on growth.
    m_cols.resize(size_t(cols + 1));
}

void Sheet::setHeaderRows(int rows)
{
    rows = std::max(0, rows);
    m_headers.resize(size_t(rows));
    // Header spans sit at kHeaderBase + n; those with n at or past the new count are dropped, e.g.
    // with one header row rows -999 through -1 go and -1000 stays.
    std::erase_if(m_spans, [rows](const Span &s) { return s.row < 0 && s.row >= kHeaderBase + rows; });
}

// Any coordinate that matches no case below keeps its kind Invalid, e.g. row 0 when there are no
// header rows, or a column past maxCols.
Address Sheet::resolve(int col, int row) const
{
    Address a;
    if (row == -1) {
        a.rowKind = Address::All;
    } else if (row >= 1 && row <= maxRows()) {
        a.rowKind = Address::Data;
        a.row = row;
    } else if (row == 0 && headerRows() > 0) {
        a.rowKind = Address::Header;
        // Row 0 is a synonym of the last header row: with 3 header rows it resolves to header
        // index 2, the same as -998.
        a.row = headerRows() - 1;
    } else if (row >= kHeaderBase && row < kHeaderBase + headerRows()) {
        a.rowKind = Address::Header;
        a.row = row - kHeaderBase;
    }
    if (col == -1) {
        a.colKind = Address::All;
    } else if (col == 0 || col == kHeaderBase) {
        // Both 0 and -1000 name the row-header column; it resolves as a Data column with index 0.
        a.colKind = Address::Data;
        a.col = 0;
    } else if (col >= 1 && col <= m_maxCols) {
        a.colKind = Address::Data;
        a.col = col;
    }
    return a;
}

Sheet::RowData *Sheet::rowData(const Address &a)
{
    // Only single rows have storage; All and Invalid rows return null, so -1 must be expanded with
    // forEachCell first.
    if (a.rowKind == Address::Data)
        return &m_rows[size_t(a.row - 1)];
    if (a.rowKind == Address::Header)
        return &m_headers[size_t(a.row)];
    return nullptr;
}

const Sheet::RowData *Sheet::rowData(const Address &a) const
{
    return const_cast<Sheet *>(this)->rowData(a);
}

QString Sheet::value(int col, int row) const
{
    const Address a = resolve(col, row);
    // A value belongs to one column; -1 or an invalid column reads as empty.
    if (a.colKind != Address::Data)
        return {};
    const RowData *r = rowData(a);
    return r ? r->valueAt(a.col).toString() : QString();
}

QString Sheet::text(int col, int row) const
{
    const Address a = resolve(col, row);
    if (a.colKind != Address::Data)
        return {};
    const RowData *r = rowData(a);
    if (!r)
        return {};
    const QStringView v = r->valueAt(a.col);
    // Header rows and the row-header column show their kept value unformatted.
    if (a.rowKind != Address::Data || a.col == 0)
        return v.toString();
    const int type = cellType(col, row);
    // Integer cells format with no decimals, other numeric types with the cell's DecPlaces
    // (default 2) and separators when ShowSep is set.
    if (isNumericType(type))
        return numberText(v, type == CellTypeInteger ? 0 : decPlaces(col, row),
                          attr(Attr::ShowSep, col, row).toBool());
    if (type == CellTypeDate)
        return dateText(v);
    if (type == CellTypeTime)
        return timeText(v, attr(Attr::Time24, col, row).toInt() != 0);
    return v.toString();
}

bool Sheet::setKept(const Address &a, QStringView input)
{
    // Returns false when the address has no storage row or the converted value equals the stored
    // one, so setValue reports only real changes. Header rows and the row-header column keep the
    // input verbatim.
    RowData *r = rowData(a);
    if (!r)
        return false;
    QString kept;
    if (a.rowKind == Address::Data && a.col > 0)
        kept = valueFor({cellType(a.col, a.row), decPlaces(a.col, a.row)}, input);
    else
        kept = input.toString();
    if (r->valueAt(a.col) == kept)
        return false;
    r->setValueAt(a.col, kept);
    return true;
}

void Sheet::forEachCell(const Address &a, const std::function<void(const Address &)> &fn)
{
    if (a.rowKind == Address::Invalid || a.colKind == Address::Invalid)
        return;
    // -1 expands to columns 1..maxCols and rows 1..maxRows, so column 0 is never part of an All
    // column, and an All row calls nothing when there are no rows.
    const int c0 = a.colKind == Address::All ? 1 : a.col;
    const int c1 = a.colKind == Address::All ? m_maxCols : a.col;
    const int r0 = a.rowKind == Address::All ? 1 : a.row;
    const int r1 = a.rowKind == Address::All ? maxRows() : a.row;
    Address one = a;
    one.colKind = Address::Data;
    // A header row keeps its kind, so -1 as the column on a header row walks that header row's
    // data columns.
    one.rowKind = a.rowKind == Address::All ? Address::Data : a.rowKind;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            one.row = r;
            one.col = c;
            fn(one);
        }
}

bool Sheet::setValue(int col, int row, const QString &input)
{
    bool changed = false;
    // The same input goes to every covered cell; changed is true if any of them changed.
    forEachCell(resolve(col, row), [&](const Address &a) { changed |= setKept(a, input); });
    return changed;
}

// setAttr takes a fresh stamp per write, so the highest stamp among the applicable levels is the
// latest write whatever its level; e.g. a column colour set after a cell's colour wins, and level
// reports 2.
QVariant Sheet::attr(Attr id, int col, int row, int *level) const
{
    if (level)
        *level = 0;
    const Address a = resolve(col, row);
    // An invalid address reads the default, with level 0.
    if (a.colKind == Address::Invalid || a.rowKind == Address::Invalid)
        return defaultAttr(id);
    const QVariant *best = nullptr;
    quint32 bestStamp = 0;
    auto consider = [&](const AttrSet *set, int where) {
        quint32 stamp = 0;
        if (!set)
            return;
        if (const QVariant *v = set->find(id, &stamp); v && (!best || stamp > bestStamp)) {
            best = v;
            bestStamp = stamp;
            if (level)
                *level = where;
        }
    };
    // Header cells and the row-header column take only the fonts of the wider levels; their
    // colours and types are their own.
    const bool dataCell = a.rowKind != Address::Header && a.col > 0;
    if (const RowData *r = rowData(a)) {
        // Cell settings count only for a single column. Row settings reach data cells, whole-row
        // reads and header rows; the row-header column of a data row takes only fonts from its
        // row.
        if (a.colKind == Address::Data)
            consider(r->cellAttrs(a.col), 4);
        if (dataCell || a.colKind == Address::All || a.rowKind == Address::Header || isFontAttr(id))
            consider(&r->attrs, 3);
    }
    // Column settings reach data rows and -1 rows but never header rows; m_cols[0] holds the
    // row-header column's own settings.
    if (a.colKind == Address::Data && a.rowKind != Address::Header)
        consider(&m_cols[size_t(a.col)].attrs, 2);
    // Sheet settings reach only data cells, except fonts, which reach every address that gets
    // here.
    if (dataCell || isFontAttr(id))
        consider(&m_sheet, 1);
    return best ? *best : defaultAttr(id);
}

void Sheet::setAttr(Attr id, int col, int row, const QVariant &value)
{
    const Address a = resolve(col, row);
    if (a.colKind == Address::Invalid || a.rowKind == Address::Invalid)
        return;
    const quint32 stamp = nextStamp();
    // The write goes to exactly one level, chosen by which parts of the address are -1; a single
    // cell of a header row gets a cell setting in that header row.
    if (a.colKind == Address::All) {
        if (a.rowKind == Address::All)
            m_sheet.set(id, stamp, value);
        else
            rowData(a)->attrs.set(id, stamp, value);
    } else if (a.rowKind == Address::All) {
        m_cols[size_t(a.col)].attrs.set(id, stamp, value);
    } else {
        rowData(a)->cellAttrs(a.col, true)->set(id, stamp, value);
    }
}

int Sheet::cellType(int col, int row) const
{
    return attr(Attr::CellType, col, row).toInt();
}

int Sheet::decPlaces(int col, int row) const
{
    return attr(Attr::DecPlaces, col, row).toInt();
}

QString Sheet::colId(int col) const
{
    // Row -1 only lets resolve map the column; 0 and -1000 reach the row-header column's id.
    const Address a = resolve(col, -1);
    return a.colKind == Address::Data ? m_cols[size_t(a.col)].id : QString();
}

void Sheet::setColId(int col, const QString &id)
{
    const Address a = resolve(col, -1);
    if (a.colKind == Address::Data)
        m_cols[size_t(a.col)].id = id;
    else if (a.colKind == Address::All)
        for (size_t c = 1; c < m_cols.size(); ++c)
            m_cols[c].id = id;
}

int Sheet::colFromId(const QString &id) const
{
    // Returns the first data column with the id; column 0 is never searched.
    for (size_t c = 1; c < m_cols.size(); ++c)
        if (m_cols[c].id == id)
            return int(c);
    return -1;
}

void Sheet::shiftSpans(int fromRow, int delta)
{
    // Moves data-row span anchors at or below fromRow by delta, then drops any now past the last
    // row; header spans have negative rows and never move.
    for (Span &s : m_spans)
        if (s.row >= 1 && s.row >= fromRow)
            s.row += delta;
    const int rows = maxRows();
    std::erase_if(m_spans, [rows](const Span &s) { return s.row > rows; });
}

void Sheet::insertRows(int row, int count)
{
    const int rows = maxRows();
    if (row < 1 || row > rows || count < 1)
        return;
    // Never insert more rows than remain from row to the end; e.g. 10 rows, 5 inserted at row 9
    // becomes 2.
    count = std::min(count, rows - row + 1);
    // The row count stays fixed: the last count rows are removed first, then blanks go in at row.
    m_rows.erase(m_rows.end() - count, m_rows.end());
    m_rows.insert(m_rows.begin() + (row - 1), size_t(count), RowData());
    // Spans at or after row move down; those pushed past the end are dropped by shiftSpans.
    shiftSpans(row, count);
}

void Sheet::deleteRows(int row, int count)
{
    const int rows = maxRows();
    if (row < 1 || row > rows || count < 1)
        return;
    count = std::min(count, rows - row + 1);
    // Spans anchored in the deleted rows go first, so shiftSpans cannot move them onto other rows.
    std::erase_if(m_spans, [row, count](const Span &s) { return s.row >= row && s.row < row + count; });
    m_rows.erase(m_rows.begin() + (row - 1), m_rows.begin() + (row - 1 + count));
    // Blank rows at the end keep the count; spans below the deleted block then move up by count.
    m_rows.insert(m_rows.end(), size_t(count), RowData());
    shiftSpans(row + count, -count);
}

void Sheet::clearRange(int col, int row, int col2, int row2, bool dataOnly)
{
    // Corners may come in either order. Each grid address in the rectangle is resolved on its own,
    // so a -1 among them expands to every data row or column.
    const int cA = std::min(col, col2), cB = std::max(col, col2);
    const int rA = std::min(row, row2), rB = std::max(row, row2);
    for (int r = rA; r <= rB; ++r)
        for (int c = cA; c <= cB; ++c) {
            const Address a = resolve(c, r);
            forEachCell(a, [&](const Address &one) {
                RowData *rd = rowData(one);
                // An empty value clears the cell; with dataOnly false the cell's own settings go
                // too, while row and column settings stay.
                rd->setValueAt(one.col, {});
                if (!dataOnly)
                    std::erase_if(rd->cells, [&](const auto &e) { return e.first == one.col; });
            });
        }
}

int Sheet::searchCol(int col, int rowStart, int rowEnd, const QString &text, int flags) const
{
    const Address a = resolve(col, 1);
    if (a.colKind != Address::Data && !(col == 0))
        return -1;
    // rowEnd is inclusive; -1 or past the end means the last row.
    const int last = (rowEnd < 0 || rowEnd > maxRows()) ? maxRows() : rowEnd;
    const Qt::CaseSensitivity cs = (flags & SearchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool byValue = flags & SearchValue;
    // rowStart is exclusive: rowStart 3 searches from row 4, and a negative start searches from
    // row 1.
    for (int r = std::max(rowStart, 0) + 1; r <= last; ++r) {
        const RowData &rd = m_rows[size_t(r - 1)];
        QString shown;
        QStringView v;
        // Column 0 and SearchValue compare kept values; otherwise the formatted text is compared,
        // held in shown while v views it.
        if (byValue || col == 0) {
            v = rd.valueAt(col == 0 ? 0 : a.col);
        } else {
            shown = this->text(col, r);
            v = shown;
        }
        // SearchPartial matches a prefix, otherwise the whole value must equal text; letter case
        // counts only with SearchCaseSensitive.
        const bool hit = (flags & SearchPartial) ? v.startsWith(text, cs) : v.compare(text, cs) == 0;
        if (hit)
            return r;
    }
    return -1;
}

void Sheet::addSpan(const Span &span)
{
    Span s = span;
    // Row 0 is stored as the last header row's grid address, e.g. -999 with two header rows, the
    // same mapping spanAt uses.
    if (s.row == 0)
        s.row = kHeaderBase + std::max(0, headerRows() - 1);
    if (s.col == kHeaderBase)
        s.col = 0;
    s.cols = std::max(1, s.cols);
    s.rows = std::max(1, s.rows);
    // At most one span per anchor: an existing span there is replaced.
    removeSpan(s.col, s.row);
    m_spans.push_back(s);
}

void Sheet::removeSpan(int col, int row)
{
    // Only a span anchored exactly at (col, row) is removed; a span merely covering the cell
    // stays.
    std::erase_if(m_spans, [col, row](const Span &s) { return s.col == col && s.row == row; });
}

const Span *Sheet::spanAt(int col, int row) const
{
    // Row 0 maps as in addSpan; column -1000 is not mapped here.
    if (row == 0)
        row = kHeaderBase + std::max(0, headerRows() - 1);
    for (const Span &s : m_spans)
        if (col >= s.col && col < s.col + s.cols && row >= s.row && row < s.row + s.rows)
            return &s;
    return nullptr;
}

// ---- bulk fill -----------------------------------------------------------------------------

void RowBuilder::append(QStringView v)
{
    QChar *at = room(v.size());
    std::copy(v.begin(), v.end(), at);
    commit(at + v.size());
}

QChar *RowBuilder::room(qsizetype units)
{
    // Growth at least doubles, so many appends cost amortised linear time; a pointer from an
    // earlier room call is invalid after growth.
    if (size_t(m_size + units) > m_buf.size())
        m_buf.resize(std::max(m_buf.size() * 2, size_t(m_size + units)));
    return reinterpret_cast<QChar *>(m_buf.data()) + m_size;
}

QStringView RowBuilder::cell(size_t j) const
{
    // Same layout as RowData: cell j spans m_ends[j-1]..m_ends[j] in the buffer.
    const quint32 start = j == 0 ? 0 : m_ends[j - 1];
    return QStringView(m_buf.data() + start, qsizetype(m_ends[j] - start));
}

void Sheet::fill(int col, int row, int nCols, int nRows, std::span<const QString> values, FillOrder order)
{
    // An empty block or too few values leaves the sheet unchanged.
    if (nCols < 1 || nRows < 1 || values.size() < size_t(nCols) * size_t(nRows))
        return;
    const size_t rowsN = size_t(nRows), colsN = size_t(nCols);
    fillRows(col, row, nCols, nRows, [&](int r, std::span<const TypeLimits> types, RowBuilder &out) {
        const size_t i = size_t(r - row);
        for (size_t j = 0; j < types.size(); ++j) {
            // The stride is nCols or nRows even when columns are clipped, so values of skipped
            // columns are passed over; e.g. 3 columns by 2 rows, fill row 1 column 0 is values[3]
            // row-major and values[1] column-major.
            const QString &in = order == FillOrder::RowMajor ? values[i * colsN + j] : values[j * rowsN + i];
            if (types[j].cellType == CellTypeEdit)
                out.append(in);
            else
                out.append(valueFor(types[j], in));
            out.endCell();
        }
    });
}

void Sheet::fillRows(int col, int row, int nCols, int nRows, const RowWriter &write)
{
    // Only data rows and columns; the row count grows to hold the block, the column count does
    // not.
    if (col < 1 || row < 1 || nCols < 1 || nRows < 1)
        return;
    if (row + nRows - 1 > maxRows())
        setMaxRows(row + nRows - 1);
    const int lastCol = std::min(m_maxCols, col + nCols - 1);
    if (lastCol < col)
        return;
    // The column's own type is worked out once; a row with settings of its own resolves per cell.
    std::vector<TypeLimits> columnTypes;
    // Only column and sheet settings decide these types, newer stamp winning, which matches attr
    // for a row with no settings of its own.
    for (int c = col; c <= lastCol; ++c) {
        const AttrSet &ca = m_cols[size_t(c)].attrs;
        auto pick = [&](Attr id) {
            quint32 s1 = 0, s2 = 0;
            const QVariant *v1 = ca.find(id, &s1);
            const QVariant *v2 = m_sheet.find(id, &s2);
            if (v1 && (!v2 || s1 >= s2))
                return *v1;
            return v2 ? *v2 : defaultAttr(id);
        };
        columnTypes.push_back({pick(Attr::CellType).toInt(), pick(Attr::DecPlaces).toInt()});
    }
    std::vector<TypeLimits> ownTypes;
    RowBuilder out;
    for (int r = row; r < row + nRows; ++r) {
        RowData &rd = m_rows[size_t(r - 1)];
        std::span<const TypeLimits> types = columnTypes;
        // A row with its own row or cell settings may override the column's type, so each of its
        // cells resolves through attr.
        if (!rd.attrs.empty() || !rd.cells.empty()) {
            ownTypes.clear();
            for (int c = col; c <= lastCol; ++c)
                ownTypes.push_back({cellType(c, r), decPlaces(c, r)});
            types = ownTypes;
        }
        // One builder serves every row; clear keeps its buffer, so later rows reuse the memory.
        out.clear();
        write(r, types, out);
        Q_ASSERT(out.m_ends.size() == types.size());
        if (rd.text.isEmpty() && rd.ends.empty()) {
            // A fresh row takes the written values as they stand: one buffer, made once.
            rd.ends.assign(size_t(col), 0u);
            rd.ends.insert(rd.ends.end(), out.m_ends.begin(), out.m_ends.end());
            rd.text = QString(reinterpret_cast<const QChar *>(out.m_buf.data()), out.m_size);
        } else {
            // A row that already holds values gets each cell spliced in.
            for (size_t j = 0; j < types.size(); ++j)
                rd.setValueAt(col + int(j), out.cell(j));
        }
    }
}

} // namespace spread
