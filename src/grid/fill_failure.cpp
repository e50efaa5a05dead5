/*
 * Unwinds a failed query fill: the shared recordset becomes an empty one, the wait cursor is
 * cleared, ModDB::gfDBConnect runs on a lost link, and the error is logged under `caption`.
 */
#include "grid/fill_failure.h"

#include "core/ModDB.h"
#include "core/ModFN.h"
#include "core/globals.h"

#include "platform/db/error.h"
#include "platform/forms/wait.h"

namespace grid {

void reportFillFailure(const db::Error &e, const QString &caption)
{
    const ModFN::ErrInfo err(e);
    gGlbl_Rs = db::Recordset();
    forms::setWaitCursor(false);
    if (err.Number == db::errc::LinkLost)
        ModDB::gfDBConnect();
    ModFN::gsErrLog(err, err.Description, caption);
}

} // namespace grid
