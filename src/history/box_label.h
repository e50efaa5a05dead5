#pragma once

// Box labels for the serial label printer: the ZPL format of a large-pack or small-pack label
// and the way each kind is written to the port, as plain functions of the label's values.
// Every value printed in a text field is escaped for the field's hexadecimal mode (^FH with
// the escape character "\"), so that a name can never end its field or start a printer
// command; the barcode field takes the record key's digits only.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace boxlabel {

enum class Pack { Large, Small };

// What a label prints.
struct Label
{
    QString productName;    // "NULL" when the product has none
    QString partNumber;
    QString customerPartNumber;
    QString lotNo;          // the first 7 characters are printed
    QString piecesPerBox;   // under "QTY / BOX"
    QString key;            // the production record's key, all digits
    int count = 1;          // labels to print
};

// A text as the printer's field takes it: encoded in the printer's code page (850, which
// character set 0 of the format selects), every byte outside printable ASCII and every "^",
// "~" and "\" written as "\hh"; a character that the code page lacks becomes "?".
QByteArray fieldText(const QString &text);

// The 32 pieces of a label, in sending order.
QList<QByteArray> pieces(Pack pack, const Label &label);
// The writes to the port: a large-pack label piece by piece; a small-pack label as one text,
// each piece followed by a line feed.
QList<QByteArray> writes(Pack pack, const Label &label);

// A label count typed in the grid: a whole number from 1 to 99,999,999 written in digits alone
// (blanks around it allowed); nothing otherwise ("", "0", "1,000", "-2", "1.5").
std::optional<int> parseCount(const QString &text);

// Whether a record key can be a Code 128 subset C barcode: an even number of digits, nothing else.
bool isBarcodeKey(const QString &key);

// The value of a product column for the label: empty reads "NULL".
QString productValue(const QString &value);

// The grid columns and texts of each kind.
struct Kind
{
    const char *countColumn;    // label count
    const char *packColumn;     // pieces per box
    const char *zeroMessage;    // when the count is "0"
    const char *badMessage;     // when the count is no whole number above 0
};
const Kind &kindOf(Pack pack);

// The next daily barcode serial of a date: the date as yyyymmdd followed by a four-digit number.
QString nextSerialSql(const QDate &day);

} // namespace boxlabel
