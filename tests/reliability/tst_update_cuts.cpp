// The real updater cut off (SIGKILL, as a power cut) at random moments of its swap of a release
// of several hundred files, sometimes once more while it recovers, sometimes with a downloaded
// file spoilt as a power cut may leave it; then started again against a web server that fails
// one file. Every time the program folder is afterwards exactly the release before or exactly
// the new one, nothing missing, and nothing outside the folder is touched.

#include "terminals.h"
#include "../support/silent_server.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

using namespace reliability;

namespace {

constexpr int kLanes = 4;        // program folders cut at once
constexpr int kRounds = 25;      // cuts of each lane's swap
constexpr int kReplaced = 300;   // files of the release that replace installed ones
constexpr int kAdded = 80;       // files of the release new to the folder, some in new folders

QString bin(const QString &name)
{
    return QDir(QStringLiteral(NORVA_BIN_DIR)).filePath(name);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// Everything under a folder: each file's path with its content's checksum and whether it may
// run, each folder's path with a slash; `skip` names top-level entries left out.
QMap<QString, QByteArray> tree(const QString &root, const QStringList &skip = {})
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (skip.contains(rel.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QFileInfo fi = it.fileInfo();
        if (fi.isDir()) {
            out.insert(rel + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(rel, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                            + (fi.permissions() & QFile::ExeOwner ? " x" : ""));
    }
    return out;
}

// The first differences of two trees, for a failure message.
QString differences(const QMap<QString, QByteArray> &got, const QMap<QString, QByteArray> &want)
{
    QStringList out;
    for (auto it = want.begin(); it != want.end() && out.size() < 6; ++it)
        if (!got.contains(it.key()))
            out << QStringLiteral("missing ") + it.key();
        else if (got.value(it.key()) != it.value())
            out << QStringLiteral("differs ") + it.key();
    for (auto it = got.begin(); it != got.end() && out.size() < 12; ++it)
        if (!want.contains(it.key()))
            out << QStringLiteral("extra ") + it.key();
    return out.join(QStringLiteral(", "));
}

struct Release
{
    QMap<QString, QByteArray> files;   // path -> content
    QStringList programs;              // paths that may run
};

// The installed release 1.0: the programs, a picture, library files, and files of the
// installation that no release lists (the settings, notes of the plant).
Release oldRelease()
{
    Release r;
    r.files.insert(QStringLiteral("Report_NORVA"), "old client");
    r.files.insert(QStringLiteral("update"), "old updater");
    r.programs << QStringLiteral("Report_NORVA") << QStringLiteral("update");
    r.files.insert(QStringLiteral("Report_NORVA_version.txt"), "1.0\r\n");
    r.files.insert(QStringLiteral("img/no_photo.gif"), "old picture");
    r.files.insert(QStringLiteral("conf.ini"), "[DB_SETTING]\r\nDBPWD=kept\r\n");
    r.files.insert(QStringLiteral("notes/shift.txt"), "the plant's own");
    for (int i = 0; i < kReplaced - 3; ++i)
        r.files.insert(QStringLiteral("lib/report-norva/modules/part%1/resources/translations/ko_KR/LC_MESSAGES/report-norva-component-%2-translation-table.qm").arg(i % 7).arg(i, 3, 10, QLatin1Char('0')),
                       "old " + QByteArray::number(i));
    return r;
}

// What release 2.0 lists: a new content for every file of 1.0 but the installation's own, and
// files of its own, some in folders 1.0 does not have.
QMap<QString, QByteArray> listed()
{
    QMap<QString, QByteArray> out;
    const Release old = oldRelease();
    for (auto it = old.files.begin(); it != old.files.end(); ++it)
        if (it.key() != QLatin1String("conf.ini") && !it.key().startsWith(QLatin1String("notes/"))
            && it.key() != QLatin1String("Report_NORVA_version.txt"))
            out.insert(it.key(), "new " + it.key().toUtf8());
    for (int i = 0; i < kAdded; ++i)
        out.insert(QStringLiteral("plugins/set%1/deep/report-norva-plugin-%2-for-the-moulding-cell-status-boards-and-box-labels.so").arg(i % 3).arg(i), "added " + QByteArray::number(i));
    return out;
}

// The plant's web server, answering from a table of paths on threads of its own (the test's
// own thread waits on the updaters).
class WebServer
{
public:
    WebServer() : m_web([this](const QByteArray &head) { return answer(head); }) {}
    void put(const QByteArray &path, const QByteArray &body)
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_files[path] = body;
    }
    int port() const { return m_web.port(); }

private:
    testing_support::LoopbackWeb::Reply answer(const QByteArray &head)
    {
        const QByteArray path = head.split(' ').value(1);
        const std::lock_guard<std::mutex> hold(m_mutex);
        const auto it = m_files.find(path);
        if (it == m_files.end())
            return {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
        return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(it->second.size()) + "\r\nConnection: close\r\n\r\n" + it->second};
    }

    std::mutex m_mutex;
    std::map<QByteArray, QByteArray> m_files;
    testing_support::LoopbackWeb m_web;   // last: its threads go before the table
};

// One run of the updater in a program folder, paused before change `pauseAt` (0: never) and
// killed there.
class UpdateRun
{
public:
    UpdateRun(const QString &folder, int pauseAt)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NORVA_PROGRAM_FOLDER"), folder);
        if (pauseAt > 0)
            env.insert(QStringLiteral("NORVA_UPDATE_PAUSE_AT"), QString::number(pauseAt));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(bin(QStringLiteral("update")), {});
    }
    // Waits until the run pauses (it is then killed) or ends: true when it paused.
    bool finish()
    {
        QElapsedTimer waited;
        waited.start();
        while (m_process.state() != QProcess::NotRunning && waited.elapsed() < 120000) {
            m_err += m_process.readAllStandardError();
            if (m_err.contains("paused before step")) {
                m_process.kill();
                m_process.waitForFinished();
                return true;
            }
            m_process.waitForReadyRead(50);
        }
        m_err += m_process.readAllStandardError();
        if (m_process.state() != QProcess::NotRunning) {
            ADD_FAILURE() << "the updater neither paused nor ended";
            m_process.kill();
            m_process.waitForFinished();
        }
        return m_err.contains("paused before step");
    }
    int exitCode() const { return m_process.exitCode(); }
    QByteArray err() const { return m_err; }

private:
    QProcess m_process;
    QByteArray m_err;
};

} // namespace

TEST(UpdateCuts, AnUpdateCutAtAnyMomentOfItsSwapEndsAsTheOldReleaseOrTheNew)
{
    // The lanes' program folders and a folder beside them; in memory where the machine has a
    // folder there: a kill leaves the files' pages to the next start all the same, and a disk
    // would only add time (freeing a file's blocks can take milliseconds).
    QTemporaryDir base(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/norva-update-cuts-XXXXXX")
                                                                         : QDir::temp().filePath(QStringLiteral("norva-update-cuts-XXXXXX")));
    ASSERT_TRUE(base.isValid());
    const Release old = oldRelease();
    const QMap<QString, QByteArray> release = listed();

    // The web server: version 2.0, its checksum list and files.
    WebServer server;
    ASSERT_NE(server.port(), 0) << "web server did not start";
    QByteArray list;
    for (auto it = release.begin(); it != release.end(); ++it) {
        server.put("/NORVA/release/" + it.key().toUtf8(), it.value());
        list += QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex() + "  " + it.key().toUtf8() + "\n";
    }
    server.put("/NORVA/Report_NORVA_release.sha256", list);
    server.put("/NORVA/Report_NORVA_version.txt", "2.0\r\n");
    const QByteArray spoiltOnServer = "/NORVA/release/" + release.firstKey().toUtf8();

    // What exactly the two releases leave in a folder (the updater's log and the installation
    // file aside).
    const QStringList own = {QStringLiteral("update.log"), QStringLiteral("norva-install.ini")};
    auto install = [&](const QString &folder, const QMap<QString, QByteArray> &over) {
        QDir(folder).removeRecursively();
        for (auto it = old.files.begin(); it != old.files.end(); ++it)
            writeFile(folder + QLatin1Char('/') + it.key(), over.value(it.key(), it.value()));
        for (auto it = over.begin(); it != over.end(); ++it)
            if (!old.files.contains(it.key()))
                writeFile(folder + QLatin1Char('/') + it.key(), it.value());
        for (const QString &p : old.programs)
            QFile::setPermissions(folder + QLatin1Char('/') + p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(folder + QStringLiteral("/norva-install.ini"), "[INSTALL]\r\nWebServer=127.0.0.1:" + QByteArray::number(server.port()) + "\r\n");
    };
    const QString reference = base.filePath(QStringLiteral("reference"));
    install(reference, {});
    const auto oldTree = tree(reference, own);
    QMap<QString, QByteArray> newFiles = release;
    newFiles.insert(QStringLiteral("Report_NORVA_version.txt"), "2.0\r\n");
    install(reference, newFiles);
    const auto newTree = tree(reference, own);
    QDir(reference).removeRecursively();
    // The checksum list is larger than the version file may be.
    ASSERT_GT(list.size(), 64 * 1024);

    QStringList laneNames, lanes;
    for (int l = 0; l < kLanes; ++l) {
        laneNames << QStringLiteral("lane%1").arg(l);
        lanes << base.filePath(laneNames.last());
    }
    writeFile(base.filePath(QStringLiteral("outside/beside.txt")), "not the updater's");
    const auto outsideTree = tree(base.path(), laneNames);

    // Changes of a whole swap: the journal, a rename aside and into place per replaced file, one
    // into place per added file, the version file, the journal's removal, the working folders.
    const int swapSteps = 1 + 2 * kReplaced + kAdded + 3;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    int cuts = 0, recoveryCuts = 0, spoilt = 0, endedOld = 0, endedNew = 0, lost = 0;
    QString firstLoss;

    for (int round = 0; round < kRounds; ++round) {
        // Cut each lane's swap at a random change.
        std::vector<std::unique_ptr<UpdateRun>> runs;
        QList<int> at;
        for (const QString &lane : lanes)
            install(lane, {});
        for (const QString &lane : lanes) {
            at << 1 + int(rng.bounded(swapSteps));
            runs.push_back(std::make_unique<UpdateRun>(lane, at.last()));
        }
        for (int l = 0; l < kLanes; ++l) {
            ASSERT_TRUE(runs[l]->finish()) << "did not pause at step " << at[l] << ": " << runs[l]->err().constData();
            ++cuts;
        }
        runs.clear();
        // Some lanes: a downloaded file not yet in place spoilt, as a power cut may leave it
        // (the swap must then roll back); some lanes cut again while they recover.
        QList<bool> recutting;
        for (const QString &lane : lanes) {
            QDirIterator staged(lane + QStringLiteral("/.update-new"), QDir::Files, QDirIterator::Subdirectories);
            if (staged.hasNext() && rng.bounded(3) == 0) {
                writeFile(staged.next(), "torn");
                ++spoilt;
            }
            recutting << (rng.bounded(3) == 0);
        }
        // The start after the cut meets a web server that fails the first file.
        server.put(spoiltOnServer, "tampered");
        for (int l = 0; l < kLanes; ++l)
            runs.push_back(std::make_unique<UpdateRun>(lanes[l], recutting[l] ? 1 + int(rng.bounded(kReplaced)) : 0));
        for (int l = 0; l < kLanes; ++l) {
            if (runs[l]->finish())
                ++recoveryCuts;
            else
                EXPECT_EQ(runs[l]->exitCode(), 1) << runs[l]->err().constData();   // refused
        }
        runs.clear();
        for (int l = 0; l < kLanes; ++l)
            if (recutting[l])
                runs.push_back(std::make_unique<UpdateRun>(lanes[l], 0));
        for (auto &r : runs) {
            EXPECT_FALSE(r->finish());
            EXPECT_EQ(r->exitCode(), 1) << r->err().constData();
        }
        runs.clear();
        server.put(spoiltOnServer, release.first());

        for (const QString &lane : lanes) {
            const auto got = tree(lane, own);
            if (got == oldTree) {
                ++endedOld;
            } else if (got == newTree) {
                ++endedNew;
            } else {
                ++lost;
                if (firstLoss.isEmpty())
                    firstLoss = differences(got, newTree) + QStringLiteral(" | against the old: ") + differences(got, oldTree);
            }
        }
    }
    EXPECT_EQ(tree(base.path(), laneNames), outsideTree);
    EXPECT_EQ(lost, 0) << firstLoss.toStdString() << " (seed " << seed << ")";
    EXPECT_GT(endedNew, 0);
    EXPECT_GT(endedOld, 0);

    Figures &f = figures();
    f.updateCuts += cuts;
    f.updateRecoveryCuts += recoveryCuts;
    f.updateSpoilt += spoilt;
    f.updateEndedOld += endedOld;
    f.updateEndedNew += endedNew;
    f.lost += lost;
    std::printf("update cuts: seed %u\n", seed);
}
