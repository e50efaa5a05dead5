#pragma once

#include <QString>

// The edit state of a grid row, kept as a marker in its row-header cell. The screens decide from
// the markers which rows to insert, update or delete in the database.
namespace rowstate {

inline const QString Unchanged;                          // as filled from the database
inline const QString Added = QStringLiteral("☞");        // new row, nothing typed yet
inline const QString AddedEdited = QStringLiteral("▶");  // new row edited, or a copied row
inline const QString Changed = QStringLiteral("√");      // existing row changed
inline const QString Deleted = QStringLiteral("X");      // existing row marked for deletion

// A row that exists only in the grid so far ("☞" or "▶").
bool isNew(const QString &marker);
// A row with something to save: "▶", "√" or "X" (a row only added, "☞", has nothing yet).
bool isEdited(const QString &marker);

// The marker after a change of the row is reported: "☞" and "▶" become "▶", every other
// marker "√".
QString afterChange(const QString &marker);

// The marker after the row is marked for deletion: new rows keep theirs (they are cancelled,
// not deleted), every other row becomes "X".
QString afterDeleteMark(const QString &marker);

// The marker after the row is cancelled, for a row that stays: the empty marker. New rows are
// removed instead (see isNew).
inline QString afterCancel(const QString &) { return Unchanged; }

} // namespace rowstate
