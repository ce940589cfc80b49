/*
 * Unit tests for command-line handling, in which each data function feeds rows to the test of the
 * same stem. text checks the whole-string form, args the argument-list form, and queue the job
 * made from the switches. absoluteFile and severalFiles check the rewriting a second start does
 * before forwarding, and activationTokenIsForwarded checks the token passed along. fileNameBytes
 * checks that names that are not UTF-8 survive every path. Switch tables are compared through
 * Sorted so a failure lists them in name order.
 */
#include "app/commandline.h"
#include "app/instancelock.h"
#include "app/instancemessage.h"
#include "app/switchsegments.h"
#include "platform/filename.h"

#include "testsupport.h"

#include <QTest>

// Registers Switches so it can serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(Switches)

namespace {
std::vector<std::string> Raw(const QStringList& args)
{
    // toStdString encodes each argument as UTF-8.
    std::vector<std::string> raw;
    for (const QString& arg : args)
        raw.push_back(arg.toStdString());
    return raw;
}

QStringList Listed(const std::vector<std::string>& args)
{
    // fromStdString decodes UTF-8, undoing Raw for valid text.
    QStringList list;
    for (const std::string& arg : args)
        list << QString::fromStdString(arg);
    return list;
}
}

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Switches>("switches");
        // The program path is quoted and holds spaces and backslashes but no slash; the no-switch
        // row expects it to yield no switch at all.
        const QString prog = QStringLiteral("\"C:\\Program Files\\Vextrane.exe\" ");
        QTest::newRow("no-switch") << prog << Switches{};
        QTest::newRow("quoted-path") << prog + "/f \"C:\\Folder Name\\Print Me.prn\" /pr \"Epson DFX-9000\" /esc \"x1bx21x05\""
                                     << Switches{{"f", "C:\\Folder Name\\Print Me.prn"}, {"pr", "Epson DFX-9000"}, {"esc", "x1bx21x05"}};
        // No quotes are needed: the value runs up to the next slash, keeping its inner spaces and
        // losing the two trailing blanks.
        QTest::newRow("unquoted-path-same") << prog + "/f C:\\Folder Name\\Print Me.prn  "
                                            << Switches{{"f", "C:\\Folder Name\\Print Me.prn"}};
        QTest::newRow("f-alone") << prog + "/f" << Switches{{"f", ""}};
        QTest::newRow("f-blanks") << prog + "/f    " << Switches{{"f", ""}};
        QTest::newRow("upper-F") << prog + "/F x.prn" << Switches{{"F", "x.prn"}};
        QTest::newRow("last-wins") << prog + "/f a.prn /f b.prn" << Switches{{"f", "b.prn"}};
        // The name ends only at a space, so without one the whole rest becomes the name and the
        // value is empty.
        QTest::newRow("no-space-after-name") << prog + "/fC:\\x.prn" << Switches{{"fC:\\x.prn", ""}};
        QTest::newRow("space-after-slash") << prog + "/ f x.prn" << Switches{{"f", "x.prn"}};
        // Every slash starts a switch, even inside a value, so a forward-slash path splits into
        // three switches.
        QTest::newRow("slash-in-value") << prog + "/f C:/dir/x.prn" << Switches{{"f", "C:"}, {"dir", ""}, {"x.prn", ""}};
        // Slashes with nothing between them give no switch.
        QTest::newRow("slash-run") << prog + "//f a.prn///pr P" << Switches{{"f", "a.prn"}, {"pr", "P"}};
        // Only a space separates a name from its value; the tab stays in the name.
        QTest::newRow("tab-is-not-a-separator") << prog + "/f\tx.prn" << Switches{{"f\tx.prn", ""}};
        // The value is trimmed of blanks, tabs and line-ending characters, but the next row
        // expects a no-break space to be kept.
        QTest::newRow("value-c-trimmed") << prog + "/f \t x.prn \r\n\v\f" << Switches{{"f", "x.prn"}};
        QTest::newRow("nbsp-kept") << prog + QString::fromUtf16(u"/f x.prn\u00a0") << Switches{{"f", QString::fromUtf16(u"x.prn\u00a0")}};
        // Without quotes the program path's own slashes start switches too; the row expects those
        // from "bin" onward.
        QTest::newRow("program-path-with-slash") << "/usr/bin/vextrane /f a.prn"
                                                 << Switches{{"bin", ""}, {"vextrane", ""}, {"f", "a.prn"}};
        QTest::newRow("blank-segment") << prog + "/   /f a.prn" << Switches{{"f", "a.prn"}};
    }

    void text()
    {
        QFETCH(QString, text);
        QFETCH(Switches, switches);
        QCOMPARE(Sorted(ParseCommandLineText(text)), switches);
    }

    void args_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Switches>("switches");
        const QString prog = QStringLiteral("/usr/bin/vextrane");
        QTest::newRow("issue-example") << QStringList{prog, "/f", "/home/u/My Label.prn", "/pr", "Zebra", "/esc", "x1bx40"}
                                       << Switches{{"f", "/home/u/My Label.prn"}, {"pr", "Zebra"}, {"esc", "x1bx40"}};
        // Arguments after a switch, up to the next switch, are joined with single spaces,
        // rebuilding a name the shell split.
        QTest::newRow("split-by-shell") << QStringList{prog, "/f", "/home/u/My", "Label.prn"}
                                        << Switches{{"f", "/home/u/My Label.prn"}};
        QTest::newRow("upper-F") << QStringList{prog, "/F", "x.prn"} << Switches{{"F", "x.prn"}};
        QTest::newRow("no-space-after-name") << QStringList{prog, "/fC:\\x.prn"} << Switches{{"fC:\\x.prn", ""}};
        QTest::newRow("f-alone") << QStringList{prog, "/f"} << Switches{{"f", ""}};
        // Both arguments before the first switch are dropped, so "/tmp/x" is not taken as a
        // switch.
        QTest::newRow("before-first-switch-dropped") << QStringList{prog, "stray", "/tmp/x", "/f", "a"}
                                                     << Switches{{"f", "a"}};
        // A slash alone makes the next argument the switch name, as "/ f" does in the text form.
        QTest::newRow("slash-alone") << QStringList{prog, "/", "f", "x.prn"} << Switches{{"f", "x.prn"}};
        QTest::newRow("last-wins") << QStringList{prog, "/f", "a", "/f", "b"} << Switches{{"f", "b"}};
        QTest::newRow("quotes-kept") << QStringList{prog, "/f", "/tmp/a\"b.prn"} << Switches{{"f", "/tmp/a\"b.prn"}};
        QTest::newRow("empty-pr") << QStringList{prog, "/f", "/tmp/a", "/pr"} << Switches{{"f", "/tmp/a"}, {"pr", ""}};
        // A file directly under "/" reads as a switch: the rule has no way to tell them apart.
        QTest::newRow("root-file-is-a-switch") << QStringList{prog, "/f", "/a"} << Switches{{"f", ""}, {"a", ""}};
        // The value is trimmed, and the trailing empty argument adds nothing to it.
        QTest::newRow("value-trimmed") << QStringList{prog, "/f", " /a/b ", ""} << Switches{{"f", "/a/b"}};
        QTest::newRow("nothing") << QStringList{prog} << Switches{};
    }

    void args()
    {
        QFETCH(QStringList, args);
        QFETCH(Switches, switches);
        QCOMPARE(Sorted(ParseCommandLineArgs(args)), switches);
    }

    void queue_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("esc");
        const QString prog = QStringLiteral("vextrane");
        // The printer column holds "Selected" wherever the job carries no printer, since queue()
        // maps an absent printer to that word.
        QTest::newRow("pr-absent-uses-selected") << QStringList{prog, "/f", "/tmp/a"} << true << "Selected" << "";
        // An empty /pr is kept as an empty printer, not treated as absent.
        QTest::newRow("pr-empty-kept-empty") << QStringList{prog, "/f", "/tmp/a", "/pr"} << true << "" << "";
        QTest::newRow("all-three") << QStringList{prog, "/esc", "x1b", "/pr", "Zebra", "/f", "/tmp/a"} << true << "Zebra" << "x1b";
        // When /f is followed straight by another switch, its value is empty, and an empty file
        // queues no job.
        QTest::newRow("f-empty") << QStringList{prog, "/f", "/pr", "Zebra"} << false << "" << "";
        QTest::newRow("no-f") << QStringList{prog, "/pr", "Zebra"} << false << "" << "";
    }

    void queue()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, queued);
        QFETCH(QString, printer);
        QFETCH(QString, esc);
        const std::optional<CommandLineJob> job = CommandLineJobOf(ParseCommandLineArgs(args));
        QCOMPARE(job.has_value(), queued);
        if (queued) {
            QCOMPARE(job->file, QStringLiteral("/tmp/a"));
            // value_or tells an absent printer apart from an empty one: absent reads "Selected",
            // while empty stays "".
            QCOMPARE(job->printer.value_or(QStringLiteral("Selected")), printer);
            QCOMPARE(job->escCommands, esc);
        }
    }

    // A file named relative to the starting folder reaches a running instance as an absolute path;
    // the switches read from the result are those of the original, but for the file.
    void absoluteFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        const QString prog = QStringLiteral("vextrane");
        QTest::newRow("relative") << QStringList{prog, "/f", "a.prn", "/pr", "Zebra"} << "/home/u" << "/home/u/a.prn";
        QTest::newRow("folder with slash") << QStringList{prog, "/f", "a.prn"} << "/home/u/" << "/home/u/a.prn";
        // The "./" is dropped and the doubled slash collapsed; the next row shows that ".." is not
        // resolved.
        QTest::newRow("dot slash") << QStringList{prog, "/f", ".//sub/a.prn"} << "/home/u" << "/home/u/sub/a.prn";
        QTest::newRow("parent kept") << QStringList{prog, "/f", "../a.prn"} << "/home/u" << "/home/u/../a.prn";
        // The file split over two arguments is rebuilt as one value before the folder is put in
        // front.
        QTest::newRow("words over arguments") << QStringList{prog, "/esc", "x1b", "/f", "My", "label.prn"} << "/home/u"
                                               << "/home/u/My label.prn";
        QTest::newRow("inside the switch") << QStringList{prog, "/f  a b.prn ", "/pr", "P"} << "/home/u" << "/home/u/a b.prn";
        QTest::newRow("last f counts") << QStringList{prog, "/f", "a.prn", "/f", "b.prn"} << "/home/u" << "/home/u/b.prn";
        QTest::newRow("absolute") << QStringList{prog, "/f", "/tmp/x/a.prn"} << "/home/u" << "/tmp/x/a.prn";
        QTest::newRow("in the root folder") << QStringList{prog, "/f", "sub/a.prn"} << "/" << "/sub/a.prn";
        // "/a.prn" would read as a switch: left as it was.
        QTest::newRow("would read as a switch") << QStringList{prog, "/f", "a.prn"} << "/" << "a.prn";
        // An empty folder leaves the name as given.
        QTest::newRow("no folder") << QStringList{prog, "/f", "a.prn"} << "" << "a.prn";
        QTest::newRow("empty f") << QStringList{prog, "/f", "/pr", "P"} << "/home/u" << "";
        QTest::newRow("no f") << QStringList{prog, "/pr", "P"} << "/home/u" << "";
    }

    void absoluteFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        const QStringList result = Listed(WithAbsoluteFile(Raw(args), folder.toStdString()));
        // The expected table is the original's switches with only f swapped, so any other switch
        // the rewrite changed fails the comparison.
        Switches expected = Sorted(ParseCommandLineArgs(args));
        if (expected.contains("f"))
            expected["f"] = file;
        QCOMPARE(Sorted(ParseCommandLineArgs(result)), expected);
        // The program argument must pass through unchanged.
        QCOMPARE(result.first(), args.first());
    }

    // A start's activation token reaches the instance ahead of the switches, which read as before.
    void activationTokenIsForwarded()
    {
        qputenv("DESKTOP_STARTUP_ID", "kwin-42_TIME777");
        // The guard unsets the variable even when a failed QCOMPARE returns early from the test.
        const auto unset = qScopeGuard([] { qunsetenv("DESKTOP_STARTUP_ID"); });
        // Both the /f form and the --files form must still give exactly one job once the token is
        // added.
        for (const std::vector<std::string>& given : {std::vector<std::string>{"vextrane", "/f", "/tmp/a", "/pr", "P"},
                                                       std::vector<std::string>{"vextrane", "--files", "/tmp/a"}}) {
            std::vector<std::string> args = given;
            AddActivationToken(args);
            const SwitchTable table = ParseCommandLineArgs(Listed(args));
            QCOMPARE(ActivationTokenOf(table), QStringLiteral("kwin-42_TIME777"));
            const std::vector<CommandLineJob> jobs = CommandLineJobsOf(table);
            QCOMPARE(jobs.size(), size_t(1));
            QCOMPARE(jobs[0].file, QStringLiteral("/tmp/a"));
        }
        // DESKTOP_STARTUP_ID is still set here, so expecting "wayland-token" checks that
        // XDG_ACTIVATION_TOKEN wins when both are present.
        qputenv("XDG_ACTIVATION_TOKEN", "wayland-token");
        std::vector<std::string> args{"vextrane"};
        AddActivationToken(args);
        // The variable is unset before the check, so the token must already have been copied into
        // args.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        QCOMPARE(ActivationTokenOf(args), std::string("wayland-token"));
    }

    // "--files" queues every file in the order given, relative ones made absolute as "/f" does;
    // a malformed form queues nothing and says why.
    void severalFiles_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("esc");
        QTest::addColumn<QString>("error");
        const QString prog = QStringLiteral("vextrane");
        // --printer and --esc after the files apply to every job, and the absolute third file is
        // kept as given.
        QTest::newRow("in order") << QStringList{prog, "--files", "b.prn", "a.prn", "/abs/c.prn", "--printer", "Zebra", "--esc", "x1b"}
                                  << "/home/u" << "/home/u/b.prn|/home/u/a.prn|/abs/c.prn" << "Zebra" << "x1b" << "";
        QTest::newRow("selected printer") << QStringList{prog, "--files", "a b.prn"} << "/home/u" << "/home/u/a b.prn" << "Selected" << "" << "";
        QTest::newRow("equals form") << QStringList{prog, "--files", "x", "--esc=x40", "--printer=P"} << "/home/u" << "/home/u/x" << "P" << "x40" << "";
        QTest::newRow("after wait") << QStringList{prog, "--wait", "--files", "x"} << "/home/u" << "/home/u/x" << "Selected" << "" << "";
        // After --files, names that look like switches are files; with folder "/" they are already
        // absolute.
        QTest::newRow("switch-like names are files") << QStringList{prog, "--files", "/x", "/f", "/pr"} << "/" << "/x|/f|/pr" << "Selected" << "" << "";
        // Rows with an error expect an empty files column, meaning nothing is queued.
        QTest::newRow("no file") << QStringList{prog, "--files", "--printer", "P"} << "/home/u" << "" << "" << ""
                                 << "--files is not followed by a file name";
        QTest::newRow("no value") << QStringList{prog, "--files", "a", "--printer"} << "/home/u" << "" << "" << ""
                                  << "--printer is not followed by its value";
        QTest::newRow("stray argument") << QStringList{prog, "--files", "a", "--esc", "x1b", "b"} << "/home/u" << "" << "" << ""
                                        << "--files takes only --printer and --esc after its files, not \"b\"";
    }

    void severalFiles()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, folder);
        QFETCH(QString, error);
        const std::vector<std::string> raw = WithAbsoluteFile(Raw(args), folder.toStdString());
        // The reason is read from the already rewritten arguments and must be empty for rows that
        // queue.
        QCOMPARE(QString::fromStdString(NothingQueuedReason(raw)), error);
        const std::vector<CommandLineJob> jobs = CommandLineJobsOf(ParseCommandLineArgs(Listed(raw)));
        QStringList files;
        for (const CommandLineJob& job : jobs) {
            files << job.file;
            // QTEST compares against the column of that name in the current row, once for each
            // job.
            QTEST(job.printer.value_or(QStringLiteral("Selected")), "printer");
            QTEST(job.escCommands, "esc");
        }
        // Joining with '|' checks the whole list and its order at once; no jobs gives "".
        QTEST(files.join('|'), "files");
    }

    // A file name's bytes come back unchanged from the program's strings, through the switches and
    // through the message a second start forwards; valid UTF-8 reads as it always did.
    void fileNameBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("latin-1") << QByteArray("caf\xe9.prn") << false;
        QTest::newRow("ff fe") << QByteArray("\xff\xfe label.prn") << false;
        QTest::newRow("sequence cut at the end") << QByteArray("a\xe2\x82") << false;
        QTest::newRow("sequence cut by ascii") << QByteArray("\xe2\x82z.prn") << false;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf.prn") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80.prn") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80.prn") << false;
        QTest::newRow("valid") << QByteArray("\xd0\x9c\xd0\xbe\xd0\xb8 \xe6\xa0\x87 \xf0\x9f\x98\x80.prn") << true;
    }

    void fileNameBytes()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, utf8);
        // Each name must survive a decode-then-encode round trip; only valid UTF-8 must also
        // decode the way fromUtf8 does.
        const QString decoded = DecodeFileName(name.toStdString());
        QCOMPARE(EncodeFileName(decoded), name);
        if (utf8)
            QCOMPARE(decoded, QString::fromUtf8(name));

        const QByteArray path = "/home/u/" + name;
        // The same bytes must come back out of the argument-list parser.
        const QString args = ParseCommandLineArgs({"vextrane", "/f", DecodeFileName(path.toStdString())}).value("f");
        QCOMPARE(EncodeFileName(args), path);
        // They must also come back out of the whole-string parser.
        const QString text = ParseCommandLineText("vextrane /f " + DecodeFileName(name.toStdString())).value("f");
        QCOMPARE(EncodeFileName(text), name);

        // Finally they must survive the payload a second start sends to a running instance,
        // decoded back into a switch table.
        const std::string payload = instance::EncodeArguments({"vextrane", "/f", path.toStdString()});
        const std::optional<SwitchTable> forwarded = DecodeForwardPayload(QByteArray::fromStdString(payload));
        QVERIFY(forwarded);
        QCOMPARE(EncodeFileName(forwarded->value("f")), path);
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
