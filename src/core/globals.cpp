/*
 * Defines the shared connection, recordset, SQL buffers and login and connection values that the
 * header declares; every string starts empty and the two counters start at zero.
 */
#include "core/globals.h"

db::Connection gGlbl_Conn;
db::Recordset gGlbl_Rs;
QString gGlbl_Sql;
QStringList gGlbl_SqlBatch;
long gGlbl_RowCount = 0;

QString gGlbl_IMIP;
QString gGlbl_DBUser;
QString gGlbl_DBPwd;
QString gGlbl_DBName;
QString gGlbl_COMGB;
QString gGlbl_WorkCd;
QString gGlbl_FTPServer;
int gGlbl_FTPPort = 0;
QString gGlbl_FTPUser;
QString gGlbl_FTPPass;

QString gGlbl_MemberCode;
QString gGlbl_MemberName;
QString gGlbl_PowerA, gGlbl_PowerB, gGlbl_PowerC, gGlbl_PowerD, gGlbl_PowerE, gGlbl_PowerF, gGlbl_PowerG;
