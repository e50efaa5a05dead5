#pragma once

#include <QString>
#include <QStringView>

// How the grid turns what is written into a cell into the value it keeps, and the kept value into
// the text it shows. Pure functions, one per cell kind.
namespace spread {

// Cell types, numbered as the grid's CellType property numbers them.
enum CellTypeCode : int {
    CellTypeDate = 0,
    CellTypeEdit = 1,
    CellTypeFloat = 2,
    CellTypeInteger = 3,
    CellTypePic = 4,
    CellTypeStaticText = 5,
    CellTypeTime = 6,
    CellTypeButton = 7,
    CellTypeComboBox = 8,
    CellTypePicture = 9,
    CellTypeCheckBox = 10,
    CellTypeOwnerDrawn = 11,
    CellTypeCurrency = 12,
    CellTypeNumber = 13,
    CellTypePercent = 14,
};

bool isNumericType(int cellType);    // float, integer, currency, number, percent

// Number cells keep their value as plain digits with '.' ("-1234.5"), rounded to the cell's
// decimal places, without separators or trailing zeros. Text that does not read as a number
// (separators and blanks are allowed in the input) gives "", with *ok false.
QString numberValue(QStringView input, int decPlaces, bool *ok = nullptr);
// The shown text of a kept number value: fixed decimals, optional thousands separator.
QString numberText(QStringView value, int decPlaces, bool showSep);
// The largest value a number cell accepts, from its TypeNumberMax text; 0 with *bounded false
// when the text names no limit.
double numberLimit(QStringView maxText, bool *bounded);

// Date cells keep "yyyyMMdd" and show "yyyy-MM-dd"; they accept either form, "yyyy/MM/dd", and a
// date followed by a time. Anything else gives "".
QString dateValue(QStringView input);
QString dateText(QStringView value);

// Time cells keep "HHmmss" and show "HH:mm" (24-hour) or "h:mm AM" (12-hour).
QString timeValue(QStringView input);
QString timeText(QStringView value, bool hour24);

// Check box cells keep "1" or "0".
QString checkValue(QStringView input);

// The value kept for input written into a cell of the given kind (as Value or Text).
struct TypeLimits {
    int cellType = CellTypeEdit;
    int decPlaces = 2;
};
QString valueFor(const TypeLimits &type, QStringView input);

} // namespace spread
