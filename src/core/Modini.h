#pragma once

#include <QString>

// The settings file conf.ini in the program folder.
namespace Modini {

QString iniPath();

// Writes the installation's defaults of DBNAME, DBUSER, IMIP, FTPServer, FTPPort and FTPUser
// over the file's values (the two passwords, COMGB and WorkCd are left as the installation put
// them).
void gsIniWriteDefault();

// Reads all ten keys into their globals, blanks trimmed.
void gsIniRead();

} // namespace Modini
