#pragma once

// The skeleton of the running-work screen's entry dialogs (the defects and the downtime minutes
// of the shown record, by code): a grid of one row per code, the save and close keys, hidden
// labels that take values of the running screen at every load, the numeric keypad on a cell of
// the entry column, and a save that runs once at a time and closes the dialog when it succeeds.
// Each dialog gives its column table, its list statement and its save rule.

#include "core/globals.h"
#include "grid/clsSpread.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"
#include "production/entries.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <utility>

namespace production {

// The controls of every entry dialog; a dialog's view derives from it.
struct EntryGridControls
{
    spread::fpSpread *ss = nullptr;
    forms::TouchButton *cmdSave = nullptr;     // 등록
    forms::TouchButton *Command14 = nullptr;   // 닫기

    // Places the grid at 120,240 (gridWidth x 6840) and the save and close keys (2220 x 1500)
    // from keysLeft,keysTop, the close key 2400 to the right; the window stays out of the task bar.
    void placeEntryGrid(QDialog *w, int gridWidth, int keysLeft, int keysTop);
    // A hidden label that takes the caption of the running screen's label `from` at every load.
    forms::Label *placeCopy(QDialog *w, const char *name, const QString &from);
    void copyFromRunningScreen() const;

private:
    QList<std::pair<forms::Label *, QString>> m_copies;
};

// The audit stamp of a save: the logged-in member, today and the time now.
entries::Stamp entryStamp();
// The numbers of the entry column, row by row. A cell that reads as no number shows `refusal`
// in the message dialog and gives nothing, so that the save writes nothing.
std::optional<QList<qint64>> entryNumbers(clsSpread &spr, const QString &entryColumn, const QString &refusal);
// Lays an entry grid out: no rows, row height 40, font 16 bold, one header row, the columns of
// the table in their order.
void layEntryGrid(clsSpread &spr, std::span<const clsSpread::Column> columns);
// A touch on a cell of column `entryColumn` in a data row shows the numeric keypad; what it gives
// becomes the cell's value, while a cancelled keypad leaves the cell. Touches elsewhere do nothing.
void keypadIntoCell(const forms::Screen &dialog, clsSpread &spr, int Col, int Row, const QString &entryColumn);

// An entry dialog over its view V (derived from EntryGridControls).
template <class V>
class EntryGridDialog : public forms::Form<V>
{
public:
    using forms::Form<V>::Form;

    clsSpread spr;   // the grid wrapper of `ss`

    // Fills the grid; failures are logged with the dialog's name.
    void lsQuery()
    {
        gGlbl_Sql = listSql();
        gGlbl_RowCount = spr.SetbindRS(gGlbl_Sql, this->name());
    }
    void ss_Click(int Col, int Row)
    {
        this->load();
        keypadIntoCell(*this, spr, Col, Row, entryColumn());
    }
    void cmdSave_Click()
    {
        // One save at a time: a second touch while the save runs does nothing.
        this->view().cmdSave->setEnabled(false);
        if (save())
            this->unload();
        else if (this->Loaded())
            this->view().cmdSave->setEnabled(true);
    }
    // Closes without saving.
    void Command14_Click() { this->unload(); }

protected:
    void wire(V &v) override
    {
        QObject::connect(v.ss, &spread::fpSpread::Click, this, &EntryGridDialog::ss_Click);
        QObject::connect(v.cmdSave, &QAbstractButton::clicked, this, &EntryGridDialog::cmdSave_Click);
        QObject::connect(v.Command14, &QAbstractButton::clicked, this, &EntryGridDialog::Command14_Click);
    }
    void Form_Load() override
    {
        V &v = this->view();
        spr.Spr(v.ss);
        v.copyFromRunningScreen();
        lsSpreadInit();
        lsQuery();
        afterLoad();
    }
    void lsSpreadInit() { layEntryGrid(spr, columns()); }

    virtual std::span<const clsSpread::Column> columns() const = 0;
    virtual QString entryColumn() const = 0;   // the column the keypad writes
    virtual QString listSql() const = 0;       // one row per code
    // Writes the rows; false when nothing was written (the failure has been shown or logged).
    virtual bool save() = 0;
    virtual void afterLoad() {}
};

} // namespace production
