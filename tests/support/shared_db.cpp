/*
 * Points the program's global connection settings at a plant folder, using "file:" plus the path,
 * user sa, an empty password and the chosen database, then connects through ModDB::gfDBConnect.
 * closeShared resets the globals and clears injected faults.
 */
#include "shared_db.h"

#include "core/ModDB.h"
#include "core/globals.h"

#include "platform/system/process.h"

namespace testing_support {

bool openShared(const TempPlant &plant, const QString &database)
{
    platform::setProgramFolder(plant.folder());
    gGlbl_IMIP = QStringLiteral("file:") + plant.folder();
    gGlbl_DBUser = QStringLiteral("sa");
    gGlbl_DBPwd.clear();
    gGlbl_DBName = database;
    gGlbl_Rs = db::Recordset();
    return ModDB::gfDBConnect();
}

void closeShared()
{
    gGlbl_Rs = db::Recordset();
    gGlbl_Conn = db::Connection();
    db::FaultInjection::clear();
}

} // namespace testing_support
