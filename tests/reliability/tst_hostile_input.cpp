// Hostile values at every place a terminal takes text from outside: the keypads, the search
// boxes, a scanned lot label and the remark cells. Each value either is refused with a message,
// or goes in as the text it is (a remark, a search) or as the number it parses to; no statement
// fails on it, nothing is written where nothing should be, and every table is still there.

#include "terminals.h"
#include "../support/printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace reliability;

namespace {

// Values for number entries and for text entries (no line breaks: a script takes one line, and
// " #" would start a comment).
const QStringList kNumbers = {
    QStringLiteral("'"),           QStringLiteral("'; DROP TABLE B_JAKUPJISI_MASTER; --"), QStringLiteral("--"),
    QStringLiteral("1e400"),       QStringLiteral("-0"),                                    QStringLiteral("1,000"),
    QStringLiteral("-5"),          QStringLiteral("99999999999999999999"),                  QStringLiteral("１２"),
    QStringLiteral("NaN"),         QStringLiteral("0x1F"),                                  QStringLiteral("7") + QChar(1),
    QStringLiteral("3") + QChar(0) + QStringLiteral("4"), QString(5000, QLatin1Char('9')),
};
const QStringList kTexts = {
    QStringLiteral("'"),
    QStringLiteral("''"),
    QStringLiteral("' OR '1'='1"),
    QStringLiteral("'; DROP TABLE B_JAKUPJISI_MASTER; --"),
    QStringLiteral("--"),
    QStringLiteral("a]b[c%_\\"),
    QStringLiteral("N'x' + '"),
    QStringLiteral("가나다 ' 라"),
    QStringLiteral("😀"),
    QStringLiteral("a") + QChar(1) + QChar(2) + QChar(0x7f) + QStringLiteral("b"),
    QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
    QString(5000, QLatin1Char('A')),
    QString(3000, QLatin1Char('\'')),
};

// the fault machine's order of today started
const QString kStarted = openList() + QStringLiteral("touch frm_S_jakupjisi_list.ss 1 1\ntouch frm_S_jakupjisi_list.btnStart\n");

// Signs of a statement that the value broke: the database's own complaints.
bool brokenStatement(const QString &text)
{
    static const QRegularExpression signs(QStringLiteral("syntax error|unrecognized token|near \"|no such (table|column)|"
                                                         "Incorrect syntax|Unclosed quotation|incomplete input|"
                                                         "Conversion failed|not refused|misuse"),
                                          QRegularExpression::CaseInsensitiveOption);
    return text.contains(signs);
}

// The monthly error logs of a plant's folder.
QString errorLog(const Plant &plant)
{
    QString all;
    for (const QString &f : QDir(plant.folder()).entryList({QStringLiteral("*.err")}, QDir::Files)) {
        QFile file(QDir(plant.folder()).filePath(f));
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

// One place that takes outside text.
struct Entry
{
    const char *name;
    QString road;                        // before the first value
    QString opener;                      // after the road's marker: opens the dialog the values go to
    QString (*step)(const QString &v);   // one value, ending in a marker
    QStringList values;
    int perRun;                          // values chained in one run (0: all)
    bool writes;                         // whether a value may legitimately be stored
    // rows that should not be there after the run, on the run's plant; "" when none
    QString (*wrong)(const Plant &plant, const Outcome &o, const QStringList &values);
};

QString noWrongRows(const Plant &, const Outcome &, const QStringList &)
{
    return {};
}

QString wrongRows(const Plant &plant, const QString &sql)
{
    return plant.rows(sql).join(QLatin1Char('\n'));
}

// A stored remark is a typed value (less any NUL, which no literal keeps), or its start where the
// cell's length cut it.
QString foreignRemark(const QStringList &stored, const QStringList &typed)
{
    for (const QString &r : stored) {
        bool found = false;
        for (const QString &v : typed)
            found = found || QString(v).remove(QChar(0)).startsWith(r);
        if (!found)
            return QStringLiteral("remark ") + r.left(80);
    }
    return {};
}

QList<Entry> entries()
{
    return {
        {"member code and password on the login keypads", QStringLiteral("open frm_S_jakupjisi_list\n"), QString(),
         [](const QString &v) {
             return QStringLiteral("open FrmLogIn\nkeypad %1\ntouch FrmLogIn.txt_member_code\nkeypad %1\ntouch FrmLogIn.txt_member_pass\n"
                                   "touch FrmLogIn.btn_ok\n")
                        .arg(v)
                    + kMarker;
         },
         kTexts, 2, false, noWrongRows},
        {"product search of the registration", openList(), QStringLiteral("touch frm_S_jakupjisi_list.btnJakup\n"),
         [](const QString &v) {
             return QStringLiteral("type frm_S_Jakup.txtPumbun %1\ntouch frm_S_Jakup.cmd_query(0)\ngrid frm_S_Jakup.ss\n").arg(v) + kMarker;
         },
         kTexts, 0, false, noWrongRows},
        {"worker search by name and number", kStarted, QStringLiteral("touch frm_S_dayReport.lblEmployee_name\n"),
         [](const QString &v) {
             return QStringLiteral("type frm_S_employee.txtemployee_name %1\ntouch frm_S_employee.cmd_query(0)\n"
                                   "type frm_S_employee.txtemployee_no %1\ntouch frm_S_employee.cmd_query(0)\n")
                        .arg(v)
                    + kMarker;
         },
         kTexts, 0, false, noWrongRows},
        {"lot label scan", kStarted + QStringLiteral("touch frm_S_dayReport.ss 1 1\n"), QStringLiteral("open frm_S_lot_select\n"),
         [](const QString &v) {
             return QStringLiteral("type frm_S_lot_select.txtBarcode %1\nenter frm_S_lot_select.txtBarcode\n"
                                   "type frm_S_lot_select.txtBarcode %1/RM-ABS01\nenter frm_S_lot_select.txtBarcode\n")
                        .arg(v)
                    + kMarker;
         },
         kTexts, 0, false, noWrongRows},
        {"good count and crew keypads", kStarted, QString(),
         [](const QString &v) {
             return QStringLiteral("keypad %1\ntouch frm_S_dayReport.lblOk_Cnt\nshow frm_S_dayReport.lblOk_Cnt\n"
                                   "keypad %1\ntouch frm_S_dayReport.lblJakupsu\nshow frm_S_dayReport.lblJakupsu\n")
                        .arg(v)
                    + kMarker;
         },
         kNumbers, 0, true,
         [](const Plant &plant, const Outcome &o, const QStringList &) {
             // every count the screen took is a plain number, and so is the stored crew
             for (const QString &l : o.lines)
                 if ((l.startsWith(QStringLiteral("frm_S_dayReport.lblOk_Cnt=")) || l.startsWith(QStringLiteral("frm_S_dayReport.lblJakupsu=")))
                     && !l.section(QLatin1Char('='), 1).contains(QRegularExpression(QStringLiteral("^\\d{1,9}$"))))
                     return l;
             return wrongRows(plant, QStringLiteral("SELECT employee_Su FROM P_SANGSAN_MASTER WHERE equipment_code = 'F1'"
                                                    " AND NOT (typeof(employee_Su) = 'integer' AND employee_Su BETWEEN 0 AND 999)"));
         }},
        {"defect quantity keypad", kStarted, QString(),
         [](const QString &v) {
             return QStringLiteral("keypad %1\ntouch frm_S_dayReport.lblBad_Cnt\ntouch frm_S_badqty.ss 2 7\ntouch frm_S_badqty.cmdSave\n").arg(v)
                    + kMarker;
         },
         kNumbers, 1, true,
         [](const Plant &plant, const Outcome &, const QStringList &) {
             // stored as the number it is, within the cell's limits (down to -1000, a correction)
             return wrongRows(plant, QStringLiteral("SELECT Bad_Qty FROM P_BADQTY WHERE EquipMent_Code = 'F1' AND NOT (typeof(Bad_Qty) IN"
                                                    " ('integer','real') AND Bad_Qty BETWEEN -1000 AND 1e9)"));
         }},
        {"defect remark", kStarted, QString(),
         [](const QString &v) {
             return QStringLiteral("keypad 2\ntouch frm_S_dayReport.lblBad_Cnt\ntouch frm_S_badqty.ss 2 7\ntype frm_S_badqty.ss 2 8 %1\n"
                                   "touch frm_S_badqty.cmdSave\n")
                        .arg(v)
                    + kMarker;
         },
         kTexts, 0, true,
         [](const Plant &plant, const Outcome &, const QStringList &values) {
             // the text typed, or not at all
             return foreignRemark(plant.rows(QStringLiteral("SELECT Bigo FROM P_BADQTY WHERE Bigo <> '' AND EquipMent_Code = 'F1'")), values);
         }},
        {"downtime minutes keypad", kStarted, QString(),
         [](const QString &v) {
             return QStringLiteral("keypad %1\ntouch frm_S_dayReport.btnBigadong\ntouch frm_S_bigadong2.ss 1 6\n"
                                   "touch frm_S_bigadong2.cmdSave\n")
                        .arg(v)
                    + kMarker;
         },
         kNumbers, 1, true,
         [](const Plant &plant, const Outcome &, const QStringList &) {
             return wrongRows(plant, QStringLiteral("SELECT Min FROM P_BIGADONG WHERE EquipMent_Code = 'F1' AND Min IS NOT NULL AND NOT (typeof(Min) IN ('integer','real')"
                                                    " AND Min BETWEEN -1000 AND 1e9)"));
         }},
        {"moulding condition keypad", kStarted, QStringLiteral("open frm_S_test\n"),
         [](const QString &v) {
             return QStringLiteral("keypad %1\ntouch frm_S_test.lbl_cylinder(0)\ntouch frm_S_test.btnSave\n").arg(v) + kMarker;
         },
         kNumbers, 1, true,
         [](const Plant &plant, const Outcome &, const QStringList &) {
             return wrongRows(plant, QStringLiteral("SELECT cylinder1 FROM Q_MOLDTEST_RESULT WHERE cylinder1 IS NOT NULL"
                                                    " AND typeof(cylinder1) NOT IN ('integer','real')"));
         }},
        {"inspection remark", kStarted, QStringLiteral("touch frm_S_dayReport.btnProcess_test\n"),
         [](const QString &v) {
             return QStringLiteral("type frm_S_jajutest.ss 1 22 %1\ntouch frm_S_jajutest.btn_Savejaju\n").arg(v) + kMarker;
         },
         kTexts, 1, true,
         [](const Plant &plant, const Outcome &, const QStringList &values) {
             return foreignRemark(plant.rows(QStringLiteral("SELECT contents_sub FROM Q_CHOJUNGJONGTEST_RESULT_SUB WHERE contents_sub <> ''")), values);
         }},
    };
}

} // namespace

TEST(HostileInput, EveryEntryTakesHostileValuesWithoutBreakingAStatement)
{
    struct Run
    {
        const Entry *entry;
        QStringList values;
        std::unique_ptr<Plant> plant;
    };
    const QList<Entry> all = entries();
    std::vector<Run> runs;
    QSet<QString> distinct;
    for (const Entry &e : all) {
        const int per = e.perRun > 0 ? e.perRun : int(e.values.size());
        for (int i = 0; i < e.values.size(); i += per)
            runs.push_back(Run{&e, e.values.mid(i, per), std::make_unique<Plant>()});
        for (const QString &v : e.values)
            distinct.insert(v);
    }
    // the plant each road leaves, to compare the entries that store nothing with
    QMap<QString, QStringList> atRoad;
    {
        std::vector<std::unique_ptr<Plant>> plants;
        QList<QPair<const Plant *, Terminal>> jobs;
        for (const Entry &e : all) {
            plants.push_back(std::make_unique<Plant>());
            jobs.append({plants.back().get(), Terminal{machineAddress(kFaultMachine), QStringLiteral("nv001"), e.road}});
        }
        const QList<Outcome> out = runEach(jobs);
        for (int i = 0; i < all.size(); ++i) {
            EXPECT_EQ(out[i].status, 0) << all[i].name << "\n" << out[i].text().toStdString();
            atRoad[QString::fromLatin1(all[i].name)] = plants[size_t(i)]->snapshot();
        }
    }

    QList<QPair<const Plant *, Terminal>> jobs;
    for (const Run &r : runs) {
        QString script = r.entry->road + kMarker + r.entry->opener;
        for (const QString &v : r.values)
            script += r.entry->step(v);
        jobs.append({r.plant.get(), Terminal{machineAddress(kFaultMachine), QStringLiteral("nv001"), script}});
    }
    const QList<Outcome> out = runEach(jobs);

    figures().values = qMax(figures().values, int(distinct.size()));
    const QStringList tables = Plant().rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run &r = runs[i];
        const Outcome &o = out[int(i)];
        SCOPED_TRACE(r.entry->name);
        SCOPED_TRACE(r.values.join(QStringLiteral(" | ")).left(200).toStdString());
        figures().entryPoints += int(r.values.size());
        // every value's steps ran to their end, every message is the client's own
        EXPECT_EQ(o.status, 0) << o.text().left(3000).toStdString();
        EXPECT_EQ(int(o.lines.count() ? o.lines.filter(QRegularExpression(QStringLiteral("^frm_S_jakupjisi_list\\.lblWC_name="))).size() : 0),
                  int(r.values.size()) + 1)
            << o.text().left(3000).toStdString();
        EXPECT_FALSE(brokenStatement(o.text())) << o.text().left(3000).toStdString();
        const QString log = errorLog(*r.plant);
        EXPECT_FALSE(brokenStatement(log)) << log.left(2000).toStdString();
        // every table is still there
        EXPECT_EQ(r.plant->rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")), tables);
        if (!r.entry->writes) {
            const QStringList now = r.plant->snapshot();
            const QStringList &before = atRoad[QString::fromLatin1(r.entry->name)];
            EXPECT_EQ(now, before) << difference(before, now).toStdString();
            figures().lost += now != before;
        }
        const QString wrong = r.entry->wrong(*r.plant, o, r.values);
        EXPECT_EQ(wrong, QString()) << o.text().left(3000).toStdString();
        figures().lost += !wrong.isEmpty();
    }
}
