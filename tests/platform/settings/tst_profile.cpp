// The settings file: reads with defaults, blanks and the 254-character limit; writes that replace
// a key in place and keep every other byte.
#include "platform/settings/profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace settings;

namespace {
QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void spit(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A conf.ini as an installer and a technician leave it: CR LF, comments, blank lines, blanks
// around names and values, letters in another case, a key no program knows.
const QByteArray kHandEdited = "; terminal settings\r\n"
                               "[DB_SETTING]\r\n"
                               "DBNAME = MES_TEST   \r\n"
                               "  dbuser=\tkim\r\n"
                               "DBPWD=\"p@ss word\"\r\n"
                               "IMIP=\r\n"
                               "\r\n"
                               "[work_info]\r\n"
                               "; the line below was added by hand\r\n"
                               "WorkCd = W01\r\n"
                               "Extra=keep me\r\n"
                               "\r\n"
                               "[FTP_SETTING]\r\n"
                               "FTPPort=21";
} // namespace

TEST(ProfileRead, NamesAndValuesAsThePlatformReadsThem)
{
    const struct
    {
        const char *section, *key, *expected;
    } cases[] = {
        {"DB_SETTING", "DBNAME", "MES_TEST"},    // blanks around '=' and after the value
        {"db_setting", "DBUSER", "kim"},         // names without regard to case, tab trimmed
        {"DB_SETTING", "DBPWD", "p@ss word"},    // enclosing quotes dropped, inner blank kept
        {"DB_SETTING", "IMIP", ""},              // present and empty: not the default
        {"WORK_INFO", "WorkCd", "W01"},
        {"FTP_SETTING", "FTPPort", "21"},        // last line without a line end
        {"DB_SETTING", "WorkCd", "None"},        // key of another section
        {"DB_SETTING", "COMGB", "None"},         // absent key
        {"NO_SUCH", "DBNAME", "None"},           // absent section
        {"WORK_INFO", "; the line below was added by hand", "None"}, // comments are no keys
    };
    for (const auto &c : cases)
        EXPECT_EQ(readProfileString(kHandEdited, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QStringLiteral("None")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST(ProfileRead, OddLinesAndDuplicates)
{
    const QByteArray text = "\xEF\xBB\xBF[A]\nk=first\nk=second\nnot a key line\n[ B ]\nk = b\n[A]\nj=later\n";
    EXPECT_EQ(readProfileString(text, "A", "k", "d"), "first");  // the first of two wins; BOM skipped
    EXPECT_EQ(readProfileString(text, "B", "k", "d"), "b");      // blanks inside the brackets
    EXPECT_EQ(readProfileString(text, "A", "j", "d"), "d");      // only the first section of a name is read
    EXPECT_EQ(readProfileString(text, "A", "not a key line", "d"), "d");
    EXPECT_EQ(readProfileString("k=outside\n[A]\n", "A", "k", "d"), "d"); // before any section
    EXPECT_EQ(readProfileString("[A]\nk='x\"\n", "A", "k", "d"), "'x\""); // unmatched quotes stay
    EXPECT_EQ(readProfileString("", "A", "k", "None  "), "None");          // default without trailing blanks
    // CR, LF and CR LF all end a line, mixed in one file.
    const QByteArray ends = "[DB_SETTING]\rDBNAME=MES\nDBPWD=secret\r\nDBUSER=sa\r[B]\rDBPWD=other";
    EXPECT_EQ(readProfileString(ends, "DB_SETTING", "DBPWD", "d"), "secret");
    EXPECT_EQ(readProfileString(ends, "DB_SETTING", "DBNAME", "d"), "MES");
    EXPECT_EQ(readProfileString(ends, "DB_SETTING", "DBUSER", "d"), "sa");
}

TEST(ProfileRead, ValuesAreCutToTheReadBuffer)
{
    const QString longValue(300, QLatin1Char('v'));
    const QByteArray text = "[S]\nk=" + longValue.toUtf8() + "\nj=" + QByteArray(254, 'w') + "\n";
    EXPECT_EQ(readProfileString(text, "S", "k", "None").size(), 254);
    EXPECT_EQ(readProfileString(text, "S", "j", "None"), QString(254, QLatin1Char('w')));
    EXPECT_EQ(readProfileString(text, "S", "k", "None", 10), QString(9, QLatin1Char('v')));
    EXPECT_EQ(readProfileString(text, "S", "none", longValue).size(), 254); // the default too
    EXPECT_EQ(readProfileString(text, "S", "k", "None", 0), QString());
}

TEST(ProfileWrite, ReplacesTheKeyInPlaceAndKeepsEveryOtherByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("conf.ini");
    spit(path, kHandEdited);

    ASSERT_TRUE(WritePrivateProfileString("DB_SETTING", "DBNAME", "MES_NORVA", path));
    ASSERT_TRUE(WritePrivateProfileString("db_setting", "dbuser", "sa", path));
    ASSERT_TRUE(WritePrivateProfileString("DB_SETTING", "IMIP", "127.0.0.1,1433", path));
    ASSERT_TRUE(WritePrivateProfileString("FTP_SETTING", "FTPPort", "21", path));
    ASSERT_TRUE(WritePrivateProfileString("FTP_SETTING", "FTPServer", "127.0.0.1,13579", path));
    ASSERT_TRUE(WritePrivateProfileString("WORK_INFO", "Shift", "1", path));

    const QByteArray expected = "; terminal settings\r\n"
                                "[DB_SETTING]\r\n"
                                "DBNAME=MES_NORVA\r\n"
                                "dbuser=sa\r\n"
                                "DBPWD=\"p@ss word\"\r\n"
                                "IMIP=127.0.0.1,1433\r\n"
                                "\r\n"
                                "[work_info]\r\n"
                                "; the line below was added by hand\r\n"
                                "WorkCd = W01\r\n"
                                "Extra=keep me\r\n"
                                "Shift=1\r\n"
                                "\r\n"
                                "[FTP_SETTING]\r\n"
                                "FTPPort=21\r\n"
                                "FTPServer=127.0.0.1,13579";
    EXPECT_EQ(slurp(path), expected);
    // Read back as the start does: the written defaults, and the hand-kept password.
    EXPECT_EQ(GetPrivateProfileString("DB_SETTING", "DBNAME", "None", path), "MES_NORVA");
    EXPECT_EQ(GetPrivateProfileString("DB_SETTING", "DBPWD", "", path), "p@ss word");
    EXPECT_EQ(GetPrivateProfileString("FTP_SETTING", "FTPServer", "", path), "127.0.0.1,13579");
}

TEST(ProfileWrite, NewKeysAndSectionsFollowTheFilesLineEnds)
{
    const struct
    {
        const char *before;
        const char *section, *key, *value;
        const char *after;
    } cases[] = {
        {"", "DB_SETTING", "DBNAME", "MES_NORVA", "[DB_SETTING]\r\nDBNAME=MES_NORVA\r\n"},
        {"[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        {"[A]\nx=1", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        {"[A]\n", "a", "k", "v", "[A]\nk=v\n"},
        {"[A]", "A", "k", "v", "[A]\r\nk=v"},
        {"[A]\nx=1\n\n; B next\n[B]\n", "A", "y", "2", "[A]\nx=1\ny=2\n\n; B next\n[B]\n"},
        {"[A]\r\n  x = 1 ; note\r\n", "A", "X", "2", "[A]\r\nx=2\r\n"},
        {"[A]\nx=1\n[A]\ny=1\n", "A", "z", "3", "[A]\nx=1\nz=3\n[A]\ny=1\n"},
        {"[A]\nx=1\n", "A", "x", "", "[A]\nx=\n"},
        {"[A]\nx=1\n[A]\nz=1\n", "A", "z", "3", "[A]\nx=1\nz=3\n[A]\nz=1\n"},
        {"[A]\rx=1\rDBPWD=p\r", "A", "DBPWD", "q", "[A]\rx=1\rDBPWD=q\r"},   // CR alone ends a line
        {"[A]\rx=1", "A", "y", "2", "[A]\rx=1\ry=2"},
        {"[A]\rx=1\r", "B", "k", "v", "[A]\rx=1\r[B]\rk=v\r"},
    };
    for (const auto &c : cases) {
        const auto out = writeProfileString(c.before, c.section, c.key, c.value);
        ASSERT_TRUE(out.has_value()) << c.before;
        EXPECT_EQ(*out, QByteArray(c.after)) << c.before;
    }
}

TEST(ProfileWrite, RefusesEntriesThatWouldBreakTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("conf.ini");
    spit(path, "[A]\nx=1\n");
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1\n[B]\ny=2", path)); // no line injected
    EXPECT_FALSE(WritePrivateProfileString("A", "x=y", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("A]", "x", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("", "x", "1", path));
    EXPECT_FALSE(WritePrivateProfileString("A", " ", "1", path));
    EXPECT_EQ(slurp(path), QByteArray("[A]\nx=1\n"));
}

TEST(ProfileFile, AbsentFileReadsDefaultsAndIsCreatedByAWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("conf.ini");
    EXPECT_EQ(GetPrivateProfileString("DB_SETTING", "DBNAME", "None", path), "None");
    EXPECT_EQ(GetPrivateProfileString("DB_SETTING", "DBPWD", "", path), "");
    ASSERT_TRUE(WritePrivateProfileString("DB_SETTING", "DBNAME", "MES_NORVA", path));
    ASSERT_TRUE(WritePrivateProfileString("DB_SETTING", "DBUSER", "sa", path));
    EXPECT_EQ(slurp(path), QByteArray("[DB_SETTING]\r\nDBNAME=MES_NORVA\r\nDBUSER=sa\r\n"));
    // A folder that does not exist is not made: the write fails, nothing appears.
    const QString nowhere = dir.filePath("missing/conf.ini");
    EXPECT_FALSE(WritePrivateProfileString("DB_SETTING", "DBNAME", "MES_NORVA", nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(GetPrivateProfileString("DB_SETTING", "DBNAME", "None", nowhere), "None");
}

TEST(ProfileFile, ReadOnlyFileIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("conf.ini");
    spit(path, "[DB_SETTING]\nDBNAME=HAND\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool wrote = WritePrivateProfileString("DB_SETTING", "DBNAME", "MES_NORVA", path);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (wrote)
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_EQ(GetPrivateProfileString("DB_SETTING", "DBNAME", "None", path), "HAND");
}
