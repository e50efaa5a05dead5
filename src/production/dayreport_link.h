#pragma once

// What the running-work screen's dialogs read and write of it: its public labels and its
// component grid, found by their names on the screen `frm_S_dayReport`. Reading or writing a
// label loads the screen when it is not loaded, as touching a control of an unloaded screen does.
// While no running-work screen exists, labels read "" and writes go nowhere.

#include <QString>

namespace forms {
class Label;
class Screen;
} // namespace forms
namespace spread {
class fpSpread;
}

namespace production::dayreport {

forms::Screen *screen();
forms::Label *label(const QString &name);
QString caption(const QString &labelName);
void setCaption(const QString &labelName, const QString &text);

// The component grid `ss` and its columns by id (0 when no column carries the id).
spread::fpSpread *grid();
int column(spread::fpSpread *grid, const QString &colId);
QString cell(const QString &colId, int row);        // the shown text; "" without grid or column
void setCell(const QString &colId, int row, const QString &text);

} // namespace production::dayreport
