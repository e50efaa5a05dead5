#pragma once

// The part-identification tag report: each buffer row of a process-move ticket is one band of
// 15,872 x 5,670 twips holding a left and a right tag, printed on A4 landscape; shown in its
// modeless preview, from which the operator prints.

#include "platform/report/document.h"
#include "platform/report/preview.h"

#include <QList>
#include <QString>

class QPainter;

namespace ticket {

// One buffer row as the report reads it: the fields under their report aliases.
struct TagRow
{
    QString processName, productName, carName, carName3, pumbun, lotQty, paletteEa, employeeName, jakupDate, lotNo, barCode, bigo;
    QString processName2, productName2, carName2, pumbun2, lotQty2, paletteEa2, employeeName2, jakupDate2, lotNo2, barCode2, bigo2;
    QString opSeqSub, opSeqSub2;
};

inline constexpr int TagWidth = 7935;       // twips
inline constexpr int TagHeight = 5670;
inline constexpr int RightTagLeft = 7937;   // the right tag's layout, shifted right
inline constexpr int BandWidth = 15872;

// The fields one tag shows.
struct TagFields
{
    QString carName, partNumber, quantity, date, lotNo, worker, recordNo;
    QString barcode, bigCarName;   // both tags show the left tag's
};
TagFields leftTag(const TagRow &row);
TagFields rightTag(const TagRow &row);

// Draws one tag with its top-left corner at the painter's origin (unit: one twip).
void drawTag(QPainter &p, const TagFields &tag);
// Draws one band: the left tag, and the right tag beside it.
void drawBand(QPainter &p, const TagRow &row);

// The report of the rows: A4 landscape, margins centring the band across the page.
report::Document tagDocument(const QList<TagRow> &rows);

} // namespace ticket

// The report's preview window.
class DataReport1 : public report::PrintPreview
{
    Q_OBJECT
public:
    DataReport1() : PrintPreview(QStringLiteral("DataReport1"), QStringLiteral("부품식별표")) {}

    void showRows(const QList<ticket::TagRow> &rows);
    const QList<ticket::TagRow> &rows() const { return m_rows; }

private:
    QList<ticket::TagRow> m_rows;
};
