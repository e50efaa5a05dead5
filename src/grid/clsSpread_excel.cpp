// The spreadsheet export of a grid: hands the grid to the spreadsheet application. Not yet
// connected to one; both members leave the grid and the folder as they are.
#include "grid/clsSpread.h"

void clsSpread::Excel_Convert(forms::Screen *, const QString &, const QString &, const QString &) {}

void clsSpread::Excel_Print(forms::Screen *, const QString &, const QString &, const QString &, int) {}
