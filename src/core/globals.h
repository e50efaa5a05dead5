#pragma once

// The shared objects of the whole program: one connection, one recordset, the SQL text being
// built, the statement list of one transaction, and the login and connection values.

#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

extern db::Connection gGlbl_Conn;     // the one database connection
extern db::Recordset gGlbl_Rs;        // the one shared recordset
extern QString gGlbl_Sql;             // the statement a screen is building
extern QStringList gGlbl_SqlBatch;    // the statement list of one transaction
extern long gGlbl_RowCount;           // row count of the last grid fill

extern QString gGlbl_IMIP;            // database server and port, "host,port"
extern QString gGlbl_DBUser;
extern QString gGlbl_DBPwd;
extern QString gGlbl_DBName;          // database of the plant site
extern QString gGlbl_COMGB;
extern QString gGlbl_WorkCd;
extern QString gGlbl_FTPServer;
extern int gGlbl_FTPPort;            // a whole number
extern QString gGlbl_FTPUser;
extern QString gGlbl_FTPPass;

extern QString gGlbl_MemberCode;      // logged-in member, written into every User_id
extern QString gGlbl_MemberName;
extern QString gGlbl_PowerA, gGlbl_PowerB, gGlbl_PowerC, gGlbl_PowerD, gGlbl_PowerE, gGlbl_PowerF, gGlbl_PowerG;
