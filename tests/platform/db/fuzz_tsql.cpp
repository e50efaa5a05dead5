// Fuzz run of the SQL Server dialect: statements of the system, mutated at random, run on a
// fresh embedded plant. Each must end with rows or a db::Error within the command time-out;
// a crash or a hang ends the run (and the test). Every statement runs in a transaction that is
// rolled back, so the plant stays as it was.
//   fuzz_tsql CORPUS [SECONDS] [SEED]

#include "platform/db/connection.h"
#include "platform/db/tsql.h"
#include "platform/db/tsql_ast.h"
#include "platform/db/tsql_printer.h"
#include "platform/db/tsql_shape.h"

#include "../../support/temp_plant.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <random>

namespace {

// Fragments the mutator inserts: quote, bracket and comment openers and closers, keywords, casts
// and conversions, numbers at or beyond the 32- and 64-bit limits and 1e400, temporary-table
// names, a variable, and a raw multi-byte UTF-8 sequence.
const char *const kTokens[] = {
    "(", ")", "'", "''", "N'", "[", "]", ",", ".", "..", ";", "+", "-", "*", "/", "%", "=", "<>", "--", "/*", "*/",
    " NOT ", " AND ", " OR ", " IS NULL", " LIKE '%a%a%a%b'", " IN (1, 2)", " BETWEEN 1 AND 2", "SELECT ", " FROM item",
    " WHERE ", " GROUP BY 1", " ORDER BY 1", " UNION ALL SELECT 1", "CAST(", " AS INT)", " AS NUMERIC(38,0))",
    " AS VARCHAR(99999999999))", "CONVERT(varchar, ", ", 121)", "ISNULL(", "TOP (-1) ", "CASE WHEN 1=1 THEN ",
    " ELSE 0 END", "IF 1=1 ", " ELSE ", "BEGIN ", " END", "OBJECT_ID(N'TEMPDB..##TEMP_REAL_LOT', N'U')", "##TEMP_REAL_LOT",
    "9223372036854775807", "-9223372036854775808", "2147483648", "1e400", "1.005", "0", "-1", "NULL", "''", "'abc'",
    "DATEDIFF(dd, '2024-03-01', GETDATE())", "[__target]", "@x", "#t", "\xea\xb0\x80",
};

// A line that is only GO, after trimming, ends a statement; lines starting with "-- " are dropped
// and the rest are joined with newlines. Text after the last GO is not added, and an unreadable
// file gives an empty list, which main reports as an empty corpus.
QStringList readCorpus(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    QString current;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed() == QLatin1String("GO")) {
            out << current;
            current.clear();
        } else if (!line.startsWith(QLatin1String("-- "))) {
            current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
    }
    return out;
}

// Every random choice comes from one engine seeded from the command line, so the same seed and
// corpus repeat the same run.
class Mutator
{
public:
    explicit Mutator(unsigned seed) : m_rng(seed) {}

    // Applies one to four edits, each at a position from 0 to the text's length, so an insert can
    // also append.
    QString mutate(QString s)
    {
        const int rounds = 1 + pick(4);
        for (int r = 0; r < rounds; ++r) {
            const int at = s.isEmpty() ? 0 : pick(int(s.size()) + 1);
            switch (pick(6)) {
            case 0:   // drop a span
                // A span running past the end is cut at the end; at the end of the text nothing is
                // removed.
                s.remove(at, 1 + pick(12));
                break;
            case 1:   // insert a token
                s.insert(at, QString::fromUtf8(kTokens[pick(int(std::size(kTokens)))]));
                break;
            case 2: { // repeat a span, sometimes very often (deep or long statements)
                const QString span = s.mid(at, 1 + pick(8));
                // One time in four the span is repeated 200 to 3199 times, to make very deep or
                // very long statements; otherwise it is repeated 1 to 4 times.
                const int times = pick(4) == 0 ? 200 + pick(3000) : 1 + pick(4);
                QString many;
                for (int i = 0; i < times; ++i)
                    many += span;
                s.insert(at, many);
                break;
            }
            case 3:   // one character replaced by any byte the text can hold
                // Skipped when at equals the length, since there is no character there; the new
                // code is 1 to 0x7f, so never NUL.
                if (at < s.size())
                    s[at] = QChar(ushort(1 + pick(0x7f)));
                break;
            case 4:   // splice in a piece of another seed statement
                // Up to 40 characters from a random point in the other statement; a start at its
                // end adds nothing.
                s.insert(at, m_other.mid(pick(int(m_other.size()) + 1), 1 + pick(40)));
                break;
            default:  // swap two halves
                // Rotates the text at `at`; a position of 0 or the full length leaves it
                // unchanged.
                s = s.mid(at) + s.left(at);
                break;
            }
        }
        return s;
    }

    void setOther(const QString &other) { m_other = other; }
    // Modulo of the engine's output gives 0 to n-1; n of zero or less gives 0, so empty sizes
    // cannot divide by zero.
    int pick(int n) { return n <= 0 ? 0 : int(m_rng() % unsigned(n)); }

private:
    std::mt19937 m_rng;
    QString m_other;
};

// The translation of a text through the cache, or afresh; a refusal as its message.
QString translation(const QString &sql, bool viaCache)
{
    try {
        // Condition, statements, an ELSE marker and the else statements are joined into one
        // string, so the cached and fresh batches are compared in full; a refusal becomes its
        // message, so both paths must also refuse alike.
        const db::tsql::Batch b = viaCache ? *db::tsql::compile(sql) : db::tsql::print(db::tsql::parse(sql));
        QString out = QString::fromStdString(b.condition);
        for (const std::string &s : b.statements)
            out += QLatin1Char('\n') + QString::fromStdString(s);
        out += QStringLiteral("\nELSE");
        for (const std::string &s : b.elseStatements)
            out += QLatin1Char('\n') + QString::fromStdString(s);
        return out;
    } catch (const db::Error &e) {
        return QStringLiteral("refused: ") + e.description();
    }
}

// The text with other values in its literals (of the same kinds), so that it meets the
// translation of `sql`'s shape in the cache.
QString otherValues(const QString &sql, Mutator &m)
{
    // An unusable shape returns the text unchanged, so the second comparison then repeats the
    // first.
    const db::tsql::Shape shape = db::tsql::shapeOf(sql);
    if (!shape.usable)
        return sql;
    QString out;
    qsizetype from = 0;
    for (const db::tsql::Shape::Literal &l : shape.literals) {
        out += QStringView(sql).mid(from, l.start - from);
        const QStringView lit = QStringView(sql).mid(l.start, l.length);
        // Each literal gets a new value of its own kind: a quoted text (sometimes one with a
        // doubled quote), digit-e-digit for exponents, digits.digits for decimals, and otherwise a
        // whole number from 0 to 199.
        if (lit.startsWith(QLatin1Char('\'')))
            out += m.pick(3) == 0 ? QStringLiteral("'it''s'") : QStringLiteral("'v%1'").arg(m.pick(100));
        else if (lit.contains(QLatin1Char('e')) || lit.contains(QLatin1Char('E')))
            out += QStringLiteral("%1e%2").arg(m.pick(9)).arg(m.pick(3));
        else if (lit.contains(QLatin1Char('.')))
            out += QStringLiteral("%1.%2").arg(m.pick(99)).arg(m.pick(99));
        else
            out += QString::number(m.pick(3) == 0 ? m.pick(200) : m.pick(10));
        // The text between one literal and the next is copied unchanged; this relies on the
        // literals coming in order without overlap.
        from = l.start + l.length;
    }
    out += QStringView(sql).mid(from);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_tsql CORPUS [SECONDS] [SEED]\n");
        return 2;
    }
    const QStringList corpus = readCorpus(QString::fromLocal8Bit(argv[1]));
    // With no SECONDS given, the run lasts 15 seconds; a non-number reads as 0 and the loop never
    // runs.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 15;
    // With no SEED given, a fixed seed makes runs repeatable.
    const unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 20240305u;
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "empty corpus\n");
        return 2;
    }

    testing_support::TempPlant plant;
    plant.create(QStringLiteral("MES_NORVA"), true);
    // Tables and rows for the mutated statements to query and change.
    plant.exec(QStringLiteral("MES_NORVA"),
               QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT COLLATE SQLSERVER_CI, code TEXT COLLATE SQLSERVER_CI,"
                              " qty NUMERIC, bad NUMERIC, shift TEXT COLLATE SQLSERVER_CI, sdate TEXT COLLATE SQLSERVER_CI,"
                              " stime TEXT COLLATE SQLSERVER_CI, lot TEXT COLLATE SQLSERVER_CI);"
                              "INSERT INTO item VALUES (1, 'abc', 'A1', 10, 5, '1', '2024-03-05', '08:00', 'L1'),"
                              " (2, 'Def', 'B2', 2, 3, '0', '2024-03-04', '23:50', 'L2');"
                              "CREATE TABLE part (code TEXT COLLATE SQLSERVER_CI, name TEXT COLLATE SQLSERVER_CI);"
                              "CREATE TABLE numbering (seq TEXT COLLATE SQLSERVER_CI);"
                              "INSERT INTO numbering VALUES ('20240305008');"));
    db::Connection conn;
    // Bounds each statement, so a runaway mutation ends in an error instead of a hang.
    conn.CommandTimeout = 2;
    conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));

    Mutator mutator(seed);
    QElapsedTimer clock;
    clock.start();
    long runs = 0, failures = 0, mismatches = 0;
    qint64 slowest = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        // The base and the splice source are picked on their own and may be the same statement.
        const QString &base = corpus[mutator.pick(int(corpus.size()))];
        mutator.setOther(corpus[mutator.pick(int(corpus.size()))]);
        const QString sql = mutator.mutate(base);
        // The cache gives what a fresh translation gives, for this text and for one of its shape.
        for (const QString &text : {sql, otherValues(sql, mutator)}) {
            const QString viaCache = translation(text, true), afresh = translation(text, false);
            // Every mismatch is counted, but only the first five are printed.
            if (viaCache != afresh && ++mismatches <= 5)
                std::fprintf(stderr, "the cached translation differs from a fresh one:\n%s\n-- cached:\n%s\n-- fresh:\n%s\n",
                             qPrintable(text), qPrintable(viaCache), qPrintable(afresh));
        }
        QElapsedTimer one;
        one.start();
        // A failure of BeginTrans counts as a failure just like one of Execute.
        try {
            conn.BeginTrans();
            conn.Execute(sql);
        } catch (const db::Error &) {
            ++failures;
        }
        try {
            // Rollback is always tried, so nothing a statement changes stays in the plant; its
            // errors, such as there being no open transaction, are ignored.
            conn.RollbackTrans();
        } catch (const db::Error &) {
        }
        // A statement that dropped the link leaves the connection closed; reopening lets the later
        // statements run.
        if (conn.State() == db::adStateClosed)
            conn.Open(plant.connectionText(QStringLiteral("MES_NORVA")));
        // The time measured covers begin, execute and rollback together.
        slowest = std::max(slowest, one.elapsed());
        ++runs;
    }
    std::printf("%ld statements, %ld refused or failed, slowest %lld ms (seed %u)\n", runs, failures,
                static_cast<long long>(slowest), seed);
    // Failed statements are expected from mutated text; only a mismatch between cached and fresh
    // translations fails the run.
    if (mismatches > 0) {
        std::fprintf(stderr, "%ld cached translations differed from fresh ones\n", mismatches);
        return 1;
    }
    return 0;
}
