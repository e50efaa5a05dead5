/*
 * Reads the installation values from the INSTALL section of the ini file beside the program, one
 * key at a time, each trimmed and replaced by a built-in demo value when blank or absent. read()
 * turns the raw texts into Values, matching the entry-screen word without regard to case and
 * resolving a relative picture folder against the program folder. imipDefault, ftpServerDefault
 * and webAddress then derive server texts from a Values without opening the file again. No state
 * is kept between calls, so each read() goes back to the file.
 */
#include "core/installation.h"

#include "platform/settings/profile.h"
#include "platform/system/process.h"

#include <QDir>

namespace Installation {

namespace {
const QString kSection = QStringLiteral("INSTALL");

QString readKey(const QString &key, const QString &fallback)
{
    // The empty default together with the trimming means a key that is present but blank also
    // falls back.
    const QString v = settings::GetPrivateProfileString(kSection, key, QString(), path()).trimmed();
    return v.isEmpty() ? fallback : v;
}
} // namespace

QString path()
{
    return platform::programPath(QStringLiteral("norva-install.ini"));
}

Values read()
{
    Values v;
    v.webServer = readKey(QStringLiteral("WebServer"), QStringLiteral("127.0.0.1:18080"));
    v.databaseServer = readKey(QStringLiteral("DBServer"), QStringLiteral("file:data"));
    v.ftpServer = readKey(QStringLiteral("FTPServer"), QStringLiteral("127.0.0.1"));
    v.ftpUser = readKey(QStringLiteral("FTPUser"), QStringLiteral("norva"));
    v.masterLoginHash = readKey(QStringLiteral("MasterLoginHash"), QString());
    v.pictureRoot = readKey(QStringLiteral("PictureRoot"), platform::programPath(QStringLiteral("pictures")));
    // Lowercased before comparing, so "Login" or "SITE" also match; any other word keeps
    // StatusBoard.
    const QString entry = readKey(QStringLiteral("EntryScreen"), QStringLiteral("board")).toLower();
    if (entry == QLatin1String("login"))
        v.entry = EntryScreen::Login;
    else if (entry == QLatin1String("site"))
        v.entry = EntryScreen::SiteChoice;
    else if (entry == QLatin1String("picture"))
        v.entry = EntryScreen::Picture;
    // A relative folder lies in the program folder.
    const QString pictures = readKey(QStringLiteral("PictureFolder"), QStringLiteral("img"));
    v.pictureFolder = QDir::isAbsolutePath(pictures) ? pictures : platform::programPath(pictures);
    v.labelPort = readKey(QStringLiteral("LabelPort"), QStringLiteral("/dev/ttyUSB0"));
    bool ok = false;
    // A missing value, one that is not a whole number, or one outside 1..3600 seconds keeps the
    // 30000 ms default; "45" gives 45000.
    const int deadline = readKey(QStringLiteral("WebDeadline"), QString()).toInt(&ok);
    if (ok && deadline > 0 && deadline <= 3600)
        v.webDeadlineMs = deadline * 1000;
    return v;
}

QString imipDefault(const Values &v)
{
    // An embedded "file:" server is used as written; a host "db1" becomes "db1,1433".
    if (v.databaseServer.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return v.databaseServer;
    return v.databaseServer + QStringLiteral(",1433");
}

QString ftpServerDefault(const Values &v)
{
    return v.ftpServer + QStringLiteral(",13579");
}

QString webAddress(const Values &v, const QString &path)
{
    // A web server named with its scheme ("https://host:port") is reached that way.
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")})
        if (v.webServer.startsWith(scheme, Qt::CaseInsensitive)) {
            QString base = v.webServer;
            while (base.endsWith(QLatin1Char('/')))
                base.chop(1);
            return base + path;
        }
    return QStringLiteral("http://") + v.webServer + path;
}

} // namespace Installation
