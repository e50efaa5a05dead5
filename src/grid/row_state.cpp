/*
 * Marker transitions of a grid row: a new row ("☞", "▶") stays new through a change or a deletion
 * mark, while an existing row becomes "√" or "X".
 */
#include "grid/row_state.h"

namespace rowstate {

bool isNew(const QString &marker)
{
    return marker == Added || marker == AddedEdited;
}

bool isEdited(const QString &marker)
{
    return marker == AddedEdited || marker == Changed || marker == Deleted;
}

QString afterChange(const QString &marker)
{
    return isNew(marker) ? AddedEdited : Changed;
}

QString afterDeleteMark(const QString &marker)
{
    return isNew(marker) ? marker : Deleted;
}

} // namespace rowstate
