/*
 * Finds the day-report screen among all screens by its name on every call, then finds its labels
 * and its "ss" grid by object name. Each helper copes with a missing screen, label, grid or
 * column: reads give an empty string, null or 0, and writes do nothing.
 */
#include "production/dayreport_link.h"

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"

namespace production::dayreport {

forms::Screen *screen()
{
    for (forms::Screen *s : forms::allScreens())
        if (s->name() == QLatin1String("frm_S_dayReport"))
            return s;
    return nullptr;
}

forms::Label *label(const QString &name)
{
    forms::Screen *s = screen();
    return s ? s->window()->findChild<forms::Label *>(name) : nullptr;
}

QString caption(const QString &labelName)
{
    forms::Label *l = label(labelName);
    return l ? l->Caption() : QString();
}

void setCaption(const QString &labelName, const QString &text)
{
    if (forms::Label *l = label(labelName))
        l->setCaption(text);
}

spread::fpSpread *grid()
{
    forms::Screen *s = screen();
    return s ? s->window()->findChild<spread::fpSpread *>(QStringLiteral("ss")) : nullptr;
}

// Scans column IDs by moving the grid's current column, then restores it so the caller's column is
// kept. 0 means not found, because columns start at 1. Example: "LOT NO" in column 3 gives 3.
int column(spread::fpSpread *g, const QString &colId)
{
    if (!g)
        return 0;
    const int keepCol = g->Col();
    int found = 0;
    for (int c = 1; c <= g->MaxCols() && !found; ++c) {
        g->setCol(c);
        if (g->ColID() == colId)
            found = c;
    }
    g->setCol(keepCol);
    return found;
}

QString cell(const QString &colId, int row)
{
    spread::fpSpread *g = grid();
    const int c = column(g, colId);
    return c ? g->GetText(c, row) : QString();
}

void setCell(const QString &colId, int row, const QString &text)
{
    spread::fpSpread *g = grid();
    if (const int c = column(g, colId))
        g->SetText(c, row, text);
}

} // namespace production::dayreport
