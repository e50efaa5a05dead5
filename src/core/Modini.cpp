/*
 * Reads and writes conf.ini in the program folder through the profile-string calls.
 * gsIniWriteDefault writes the installation's values for six keys into the file. gsIniRead then
 * loads ten keys from three sections into the globals, each one passing through readKey.
 */
#include "core/Modini.h"

#include "core/globals.h"
#include "core/installation.h"

#include "platform/settings/profile.h"
#include "platform/system/process.h"

namespace Modini {

namespace {
const QString DB = QStringLiteral("DB_SETTING");
const QString WORK = QStringLiteral("WORK_INFO");
const QString FTP = QStringLiteral("FTP_SETTING");

// Removes any NUL characters the profile buffer leaves before trimming, so the globals hold only
// the key's text. A missing key gives the fallback, which is trimmed too.
QString readKey(const QString &section, const QString &key, const QString &fallback)
{
    QString v = settings::GetPrivateProfileString(section, key, fallback, iniPath(), settings::ProfileBufferSize);
    v.remove(QChar(0));
    return v.trimmed();
}
} // namespace

QString iniPath()
{
    return platform::programPath(QStringLiteral("conf.ini"));
}

void gsIniWriteDefault()
{
    const Installation::Values inst = Installation::read();
    const QString path = iniPath();
    // The results are not examined: a read-only folder leaves the file as it is.
    settings::WritePrivateProfileString(DB, QStringLiteral("DBNAME"), QStringLiteral("MES_NORVA"), path);
    settings::WritePrivateProfileString(DB, QStringLiteral("DBUSER"), QStringLiteral("sa"), path);
    settings::WritePrivateProfileString(DB, QStringLiteral("IMIP"), Installation::imipDefault(inst), path);
    settings::WritePrivateProfileString(FTP, QStringLiteral("FTPServer"), Installation::ftpServerDefault(inst), path);
    settings::WritePrivateProfileString(FTP, QStringLiteral("FTPPort"), QStringLiteral("21"), path);
    settings::WritePrivateProfileString(FTP, QStringLiteral("FTPUser"), inst.ftpUser, path);
}

void gsIniRead()
{
    // Only DBNAME and DBUSER fall back to the word None when their key is absent; every other key
    // falls back to an empty text.
    const QString none = QStringLiteral("None");
    gGlbl_DBName = readKey(DB, QStringLiteral("DBNAME"), none);
    gGlbl_DBUser = readKey(DB, QStringLiteral("DBUSER"), none);
    gGlbl_DBPwd = readKey(DB, QStringLiteral("DBPWD"), QString());
    gGlbl_COMGB = readKey(DB, QStringLiteral("COMGB"), QString());
    gGlbl_WorkCd = readKey(WORK, QStringLiteral("WorkCd"), QString());
    gGlbl_IMIP = readKey(DB, QStringLiteral("IMIP"), QString());
    gGlbl_FTPServer = readKey(FTP, QStringLiteral("FTPServer"), QString());
    // An absent or non-numeric port reads 0, since QString::toInt returns 0 when the conversion
    // fails.
    gGlbl_FTPPort = readKey(FTP, QStringLiteral("FTPPort"), QString()).toInt();
    gGlbl_FTPUser = readKey(FTP, QStringLiteral("FTPUser"), QString());
    gGlbl_FTPPass = readKey(FTP, QStringLiteral("FTPPass"), QString());
}

} // namespace Modini
