/*
 * Writes jobs to the sent jobs' file and reads them back with a fresh SentJobs, which lists the
 * newest job as row 0. Each test uses its own file in the temporary folder, or none at all.
 */
#include "engine/sentjobs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The sent jobs' file: names with the file's own separators survive, a damaged line costs only
// its job, and the list keeps the newest 1,000.
class TestSentJobs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void namesSurviveTheFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("names"));
        const QStringList names = {QStringLiteral("/a\tb.prn"), QStringLiteral("/line\nbreak.prn"), QStringLiteral("/back\\slash\\t.prn"),
                                   QString::fromUtf8("/Этикетки 标签.prn"), QStringLiteral("/cr\r.prn")};
        {
            SentJobs jobs(path);
            for (int i = 0; i < names.size(); ++i) {
                SentJob job;
                job.sentAt = 1000 + i;
                job.file = names[i];
                job.printer = QStringLiteral("P\t%1").arg(i);
                job.escCommands = QStringLiteral("x1b\\x40");
                // A shift of 40 bits puts the byte counts beyond 32 bits, so a narrow field would
                // lose them.
                job.bytes = quint64(i) << 40;
                job.spoolerJobId = 7 + i;
                job.state = SpoolerJobStatus::Processing;
                job.reason = QStringLiteral("why\nnot");
                jobs.Add(job);
            }
        }
        const SentJobs again(path);
        QCOMPARE(again.rowCount(), int(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            // Rows run from newest to oldest, so the job added at i is at row size - 1 - i.
            const SentJob& job = again.Job(int(names.size()) - 1 - i);
            QCOMPARE(job.file, names[i]);
            QCOMPARE(job.printer, QStringLiteral("P\t%1").arg(i));
            QCOMPARE(job.escCommands, QStringLiteral("x1b\\x40"));
            QCOMPARE(job.bytes, quint64(i) << 40);
            QCOMPARE(job.spoolerJobId, 7 + i);
            QCOMPARE(job.reason, QStringLiteral("why\nnot"));
        }
        // Every job was added as Processing, and each of them counts as waiting.
        QCOMPARE(again.WaitingCount(), int(names.size()));
    }

    void damagedLinesCostOnlyTheirJob()
    {
        const QString path = m_dir.filePath(QStringLiteral("damaged"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text line and the line whose second field is "x" are dropped. The last line has no
        // newline and is still read.
        file.write("3\t12\t9\t100\t/c.prn\tP\t\t\n"
                   "not a job at all\n"
                   "2\tx\t9\t100\t/bad-id.prn\tP\t\t\n"
                   "1\t11\t9\t100\t/a.prn\tP\t\t");
        file.close();
        const SentJobs jobs(path);
        QCOMPARE(jobs.rowCount(), 2);
        QCOMPARE(jobs.Job(0).file, "/c.prn");
        QCOMPARE(jobs.Job(1).file, "/a.prn");
        QCOMPARE(jobs.Job(1).state, int(SpoolerJobStatus::Completed));
    }

    void keepsTheNewestThousand()
    {
        // Passing no path keeps the list in memory only.
        SentJobs jobs({});
        for (int i = 0; i < SentJobs::kMaxJobs + 5; ++i) {
            SentJob job;
            job.spoolerJobId = i + 1;
            jobs.Add(job);
        }
        QCOMPARE(jobs.rowCount(), SentJobs::kMaxJobs);
        // After 1,005 additions with ids 1 to 1,005, ids 1 to 5 are dropped. Row 0 holds 1,005 and
        // the last row holds 6.
        QCOMPARE(jobs.Job(0).spoolerJobId, SentJobs::kMaxJobs + 5);
        QCOMPARE(jobs.Job(SentJobs::kMaxJobs - 1).spoolerJobId, 6);
        // Only jobs still in the list are unfinished, so the earliest one left is 6.
        QCOMPARE(jobs.Unfinished().first(), 6);
    }
};

QTEST_GUILESS_MAIN(TestSentJobs)
#include "tst_sentjobs.moc"
