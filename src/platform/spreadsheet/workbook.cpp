/*
 * Turns A1 names and whole-row ranges into row and column numbers and back, shows number cells
 * through a few number formats, and answers text and extent queries on a Worksheet. setText goes
 * through at, so writing a missing cell creates it with the default style, while text only looks a
 * cell up. lastRow and lastCol count merges as well as stored cells.
 */
#include "platform/spreadsheet/workbook.h"

#include <QLocale>
#include <QRegularExpression>

namespace spreadsheet {

std::optional<CellRef> parseCellRef(const QString &a1)
{
    // Up to three letters and seven digits, each optionally after a dollar sign, so "$b$7" parses
    // like "B7".
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([1-9][0-9]{0,6})$"));
    const auto m = re.match(a1.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int col = 0;
    // Letters count in base 26 with no zero digit: "AB" is 1*26 + 2 = 28.
    for (QChar ch : m.captured(1).toUpper())
        col = col * 26 + (ch.unicode() - 'A' + 1);
    return CellRef{m.captured(2).toInt(), col};
}

QString cellName(int row, int col)
{
    QString letters;
    // Column 28: (27 % 26) gives 'B', then c = 27 / 26 = 1 gives 'A', so "AB28" for row 28.
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

std::optional<std::pair<int, int>> parseRowRange(const QString &range)
{
    static const QRegularExpression re(QStringLiteral("^\\$?([1-9][0-9]*):\\$?([1-9][0-9]*)$"));
    const auto m = re.match(range.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
    if (b < a)
        return std::nullopt;
    return std::pair{a, b};
}

QString formatNumber(const QString &value, const QString &numberFormat)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // Text that is not a number comes back unchanged.
    if (!ok || numberFormat.isEmpty() || numberFormat.compare(u"General", Qt::CaseInsensitive) == 0)
        return value;
    const qsizetype point = numberFormat.indexOf(u'.');
    int decimals = 0;
    // Decimals are the zeros straight after the first point: "#,##0.00" gives 2.
    for (qsizetype i = point + 1; point >= 0 && i < numberFormat.size() && numberFormat[i] == u'0'; ++i)
        ++decimals;
    const bool grouped = numberFormat.contains(u',');
    // A comma turns on US grouping, so 1234.5 with "#,##0.0" gives "1,234.5".
    QLocale locale = grouped ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale::c();
    locale.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', decimals);
}

QString Worksheet::text(int row, int col) const
{
    const auto it = cells.find(CellRef{row, col});
    return it == cells.end() ? QString() : it->second.text;
}

void Worksheet::setText(int row, int col, const QString &value)
{
    Cell &c = at(row, col);
    c.text = value;
    c.number = false;
}

int Worksheet::lastRow() const
{
    int last = 0;
    for (const auto &[ref, cell] : cells)
        last = std::max(last, ref.row);
    for (const Merge &m : merges)
        last = std::max(last, m.row2);
    return last;
}

int Worksheet::lastCol() const
{
    int last = 0;
    for (const auto &[ref, cell] : cells)
        last = std::max(last, ref.col);
    for (const Merge &m : merges)
        last = std::max(last, m.col2);
    return last;
}

} // namespace spreadsheet
