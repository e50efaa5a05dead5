/*
 * Builds a box label for the serial printer as ZPL byte pieces and checks the values typed for it.
 * pieces lists the fixed commands and the label's fields in sending order, and every text field
 * passes through fieldText. writes then groups those pieces per write by pack kind. parseCount,
 * isBarcodeKey and productValue check or adjust grid values before a label is built. nextSerialSql
 * builds the query for the next daily serial.
 */
#include "history/box_label.h"

#include "production/worklist_sql.h"

#include <QDate>
#include <QStringDecoder>
#include <QStringEncoder>

namespace boxlabel {

namespace {

// The prefix of every escaped text field: ^FH turns on "\hh" escapes with "\" as the escape
// character, and ^FD starts the data.
const QByteArray kFieldStart = QByteArrayLiteral("^FH\\^FD");

// The placement and font command, the escaped value, then ^FS to close the field; for example,
// value "AB" gives placement + "^FH\^FDAB^FS".
QByteArray field(const char *placement, const QString &value)
{
    return QByteArray(placement) + kFieldStart + fieldText(value) + QByteArrayLiteral("^FS");
}

// The printer's bytes of one character, or "?" when its code page lacks it.
QByteArray codePageBytes(const QString &ch)
{
    // A fresh encoder and decoder are made on each call. The round trip also catches characters
    // that the codec maps to some other character without reporting an error, and an unavailable
    // codec (isValid false) yields "?".
    QStringEncoder encode("IBM850");
    QStringDecoder decode("IBM850");
    const QByteArray bytes = encode(ch);
    if (!encode.isValid() || encode.hasError() || QString(decode(bytes)) != ch)
        return QByteArrayLiteral("?");
    return bytes;
}

} // namespace

QByteArray fieldText(const QString &text)
{
    QByteArray out;
    // A high surrogate is joined with its partner, so a character outside the basic plane is
    // encoded as one character; a lone high surrogate at the end goes through on its own.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ch += text[++i];
        // A single ASCII character is taken as its own byte; anything else goes through the code
        // page, or becomes "?".
        const QByteArray bytes = ch.size() == 1 && ch[0].unicode() < 0x80 ? ch.toLatin1() : codePageBytes(ch);
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // Each unsafe byte becomes "\" plus two upper-case hex digits: "A^B" gives "A\5EB", a
            // tab gives "\09", and "\" itself gives "\5C".
            if (b < 0x20 || b > 0x7E || c == '^' || c == '~' || c == '\\')
                out += '\\' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
            else
                out += c;
        }
    }
    return out;
}

QList<QByteArray> pieces(Pack pack, const Label &l)
{
    // Over 9 characters, the customer part number and the product name switch to their other
    // placement and size; a 10-character name uses "^FT210,450^A0N,80,35".
    const bool longCustomer = l.customerPartNumber.size() > 9;
    const bool longName = l.productName.size() > 9;
    return {
        QByteArrayLiteral("\x10" "CT~~CD,~CC^~CT~"),
        QByteArrayLiteral("^XA~TA000~JSN^LT0^MNW^MTT^PON^PMN^LH0,0^JMA^PR2,2~SD15^JUS^LRN^CI0^XZ"),
        QByteArrayLiteral("^XA"),
        QByteArrayLiteral("^MMT"),
        QByteArrayLiteral("^PW799"),
        QByteArrayLiteral("^LL0759"),
        QByteArrayLiteral("^LS0"),
        QByteArrayLiteral("^FO22,30^GB765,715,8^FS"),
        QByteArrayLiteral("^FT44,99^A0N,73,72^FH\\^FDQOR CORP^FS"),
        QByteArrayLiteral("^FO25,112^GB755,0,3^FS"),
        QByteArrayLiteral("^FO25,467^GB755,0,3^FS"),
        QByteArrayLiteral("^FO25,522^GB755,0,3^FS"),
        QByteArrayLiteral("^FO25,678^GB550,0,3^FS"),
        QByteArrayLiteral("^FO25,181^GB755,0,3^FS"),
        QByteArrayLiteral("^FT55,367^A0N,34,33^FH\\^FDNO^FS"),
        QByteArrayLiteral("^FT35,723^A0N,34,33^FH\\^FDQTY / BOX^FS"),
        QByteArrayLiteral("^FT602,511^A0N,34,33^FH\\^FDJUDGMENT^FS"),
        QByteArrayLiteral("^FT165,511^A0N,34,33^FH\\^FDDELIVERY LOT NO^FS"),
        QByteArrayLiteral("^FT39,316^A0N,34,33^FH\\^FDPART^FS"),
        QByteArrayLiteral("^FT35,163^A0N,34,33^FH\\^FDCONTROL NUMBER^FS"),
        QByteArrayLiteral("^FO123,184^GB0,286,3^FS"),
        QByteArrayLiteral("^FO303,115^GB0,67,3^FS"),
        QByteArrayLiteral("^FO183,682^GB0,59,3^FS"),
        QByteArrayLiteral("^FO575,470^GB0,267,3^FS"),
        pack == Pack::Large ? QByteArrayLiteral("^BY4,3,92^FT230,380^BCN,,N,N")
                            : QByteArrayLiteral("^BY4,3,92^FT270,380^BCN,,N,N"),
        // Only an all-digit key reaches here (isBarcodeKey), so it goes out as it stands.
        QByteArrayLiteral("^FD>;") + l.key.toLatin1() + QByteArrayLiteral("^FS"),
        field("^FT325,165^A0N,50,35", l.partNumber),
        field(longCustomer ? "^FT230,255^A0N,70,50" : "^FT290,255^A0N,80,60", l.customerPartNumber),
        field(longName ? "^FT210,450^A0N,80,35" : "^FT385,450^A0N,80,45", l.productName),
        field("^FT95,630^A0N,90,50", l.lotNo.left(7)),
        field("^FT335,720^A0N,35,35", l.piecesPerBox),
        QByteArrayLiteral("^PQ") + QByteArray::number(l.count) + QByteArrayLiteral(",0,1,Y^XZ"),
    };
}

// The pieces come from pieces() in both cases; only their grouping into writes differs.
QList<QByteArray> writes(Pack pack, const Label &label)
{
    const QList<QByteArray> p = pieces(pack, label);
    if (pack == Pack::Large)
        return p;
    // Small pack: one write holding all pieces, each one followed by '\n'.
    QByteArray all;
    for (const QByteArray &piece : p)
        all += piece + '\n';
    return {all};
}

// The limit of 8 characters keeps toInt within int range (the most is 99,999,999). " 007 " gives
// 7, and "0" or "00" fails the n <= 0 check.
std::optional<int> parseCount(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 8)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int n = t.toInt();
    if (n <= 0)
        return std::nullopt;
    return n;
}

bool isBarcodeKey(const QString &key)
{
    // Subset C encodes digits in pairs, so an odd count is refused: "1234" passes and "123" does
    // not.
    if (key.isEmpty() || key.size() % 2 != 0)
        return false;
    for (const QChar c : key)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString productValue(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("NULL") : value;
}

// Both tables are function statics built on first use, so the returned reference stays valid for
// the whole program.
const Kind &kindOf(Pack pack)
{
    static const Kind large{"대출력수", "대포장수량", "대포장출력수가 0 입니다.", "대포장출력수가 올바르지 않습니다."};
    static const Kind small{"소출력수", "소포장수량", "소포장출력수가 0 입니다.", "소포장출력수가 올바르지 않습니다."};
    return pack == Pack::Large ? large : small;
}

// If no serial exists for the day, the query yields yyyyMMdd followed by "0001". Otherwise it
// keeps the first 8 characters of the largest serial and adds 1 to its last four, padded to four
// digits, so a serial ending in 0041 is followed by one ending in 0042.
QString nextSerialSql(const QDate &day)
{
    // The date is the program's own, so it enters as it is formatted.
    return production::sql::lines({
        QStringLiteral("SELECT"),
        QStringLiteral("    CASE WHEN MAX(barcode_seq) IS NULL THEN '") + day.toString(QStringLiteral("yyyyMMdd"))
            + QStringLiteral("' + '0001'"),
        QStringLiteral("    ELSE LEFT(MAX(barcode_seq),8) + RIGHT('0000' + CAST(RIGHT(MAX(barcode_seq),4) + 1 AS "
                       "VARCHAR),4) END AS [NUM]"),
        QStringLiteral("From S_BARCODE"),
        QStringLiteral("WHERE p_date = '") + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''),
    });
}

} // namespace boxlabel
