#pragma once

#include <QString>

// Values of the installation that are not in the source: the plant's servers, the file-transfer
// account, the master login code (as a salted hash), which screen this PC opens after start-up
// and the serial port of its box-label printer. The installer writes them into "norva-install.ini" beside the program, which the
// program only reads; without the file the demo values apply (the embedded databases of the
// folder "data", a web server on the loopback address).
namespace Installation {

// "board" (the default), "login", "site", or "picture" for a picture-monitor PC.
enum class EntryScreen { StatusBoard, Login, SiteChoice, Picture };

struct Values
{
    QString webServer;          // host[:port] of the plant's web server, or "https://host[:port]"
    QString databaseServer;     // host of the database server, or "file:<folder>" (embedded)
    QString ftpServer;          // host of the file-transfer server
    QString ftpUser;            // file-transfer account
    QString masterLoginHash;    // "salt$sha256hex" of the master login code; empty disables it
    QString pictureRoot;        // folder where the installation mounts the picture file share
    EntryScreen entry = EntryScreen::StatusBoard;
    QString pictureFolder;      // this PC's own folder of part pictures ("<part number>.jpg")
    QString labelPort;          // serial port of the box-label printer
    int webDeadlineMs = 30000;  // overall deadline of each transfer of start-up from the web server
};

QString path();                 // the file beside the program
Values read();                  // the file's values, demo values for what it lacks

// Defaults written into conf.ini: the database server with port 1433 (an embedded folder as it
// stands), the file-transfer server with port 13579.
QString imipDefault(const Values &v);
QString ftpServerDefault(const Values &v);
// "http://host[:port]" + path; a web server given with its scheme ("https://host") keeps it.
QString webAddress(const Values &v, const QString &path);

} // namespace Installation
