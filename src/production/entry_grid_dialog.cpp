/*
 * Helpers shared by EntryGridDialog. They place the grid and its save and close keys, and keep
 * hidden copy labels that are refreshed from the running screen. They also build the audit stamp,
 * read the entry column as whole numbers, lay out the grid and route a cell touch to the numeric
 * keypad. Form_Load refreshes the copies and lays out the grid before running the list query.
 */
#include "production/entry_grid_dialog.h"

#include "platform/forms/design.h"
#include "platform/system/clock.h"
#include "production/dayreport_link.h"
#include "production/full_screen_controls.h"
#include "touch/dialogs.h"
#include "touch/keyfaces.h"
#include "touch/keypad_base.h"
#include "touch/keypads.h"

namespace production {

using namespace forms;

void EntryGridControls::placeEntryGrid(QDialog *w, int gridWidth, int keysLeft, int keysTop)
{
    w->setWindowFlag(Qt::Tool, true);   // not listed in the task bar
    ss = place<spread::fpSpread>(w, QStringLiteral("ss"), 120, 240, gridWidth, 6840);
    cmdSave = touch::placeKey(w, QStringLiteral("cmdSave"), keysLeft, keysTop, 2220, 1500, touch::face::enter);
    Command14 = touch::placeKey(w, QStringLiteral("Command14"), keysLeft + 2400, keysTop, 2220, 1500,
                                touch::face::close);
}

Label *EntryGridControls::placeCopy(QDialog *w, const char *name, const QString &from)
{
    // The label stays hidden, and its caption stays empty until copyFromRunningScreen runs at the
    // dialog's first load.
    Label *l = placeHidden(w, name, 0, 0, 1500, 300);
    m_copies.append({l, from});
    return l;
}

void EntryGridControls::copyFromRunningScreen() const
{
    // Each label takes dayreport::caption of its source name, in the order the labels were placed.
    for (const auto &[label, from] : m_copies)
        label->setCaption(dayreport::caption(from));
}

entries::Stamp entryStamp()
{
    const QDateTime now = platform::Clock::now();
    // The date keeps its dashes while the time has no separators, so 14:05:09 becomes "140509".
    return {gGlbl_MemberCode, now.toString(QStringLiteral("yyyy-MM-dd")), now.toString(QStringLiteral("HHmmss"))};
}

std::optional<QList<qint64>> entryNumbers(clsSpread &spr, const QString &entryColumn, const QString &refusal)
{
    QList<qint64> numbers;
    // Reads rows 1 to MaxRows. The first unreadable cell shows the refusal once and stops; a grid
    // without rows gives an empty list.
    for (int r = 1; r <= spr.cSPR()->MaxRows(); ++r) {
        const std::optional<qint64> n = entries::cellNumber(spr.ValueWithColID(entryColumn, r));
        if (!n) {
            touch::showMessage001(refusal);
            return std::nullopt;
        }
        numbers.append(*n);
    }
    return numbers;
}

void layEntryGrid(clsSpread &spr, std::span<const clsSpread::Column> columns)
{
    spr.SetInit(0, int(columns.size()), 40, 0, 16, true, true, false, QStringLiteral("1"), true);
    spr.SetColumns(columns);
}

void keypadIntoCell(const Screen &dialog, clsSpread &spr, int Col, int Row, const QString &entryColumn)
{
    // Returns before the keypad opens for the header row 0, for rows past the last, and for any
    // other column.
    if (Row < 1 || Row > spr.cSPR()->MaxRows() || spr.GetColID(Col) != entryColumn)
        return;
    auto &pad = screen<touch::frmKey2>();
    pad.showModal();
    // The keypad is modal, so the cell is written only if the dialog is still loaded afterwards
    // and the keypad returned text.
    if (!pad.KEYPAD_no.isEmpty() && dialog.Loaded())
        spr.setValueWithColID(entryColumn, Row, pad.KEYPAD_no);
}

} // namespace production
