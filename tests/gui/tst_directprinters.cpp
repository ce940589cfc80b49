#include "app/translations.h"
#include "engine/esctokens.h"
#include "engine/printworker.h"
#include "frame/mainframe.h"
#include "frame/ribbonbar.h"
#include "platform/cupsspooler.h"
#include "platform/directprinters.h"
#include "platform/directspooler.h"
#include "platform/settingsstore.h"
#include "res/commands.h"
#include "testsupport.h"
#include "views/directprintersdialog.h"
#include "views/vextraneview.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
QString CaptureUri()
{
    return QStringLiteral("socket://127.0.0.1:%1").arg(ReadFileBytes(SandboxFolder() + "/capture-port").trimmed().toInt());
}

// Fills the modal entry dialog that comes up next and presses OK; `problem` gets what it said
// when OK did not close it.
void AnswerEntryDialog(const QString& name, const QString& uri, QString* problem = nullptr)
{
    QTimer::singleShot(0, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
        QCOMPARE(fields.size(), 2);
        fields[0]->setText(name);
        fields[1]->setText(uri);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        if (problem && dialog->isVisible()) {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->text().isEmpty() && !label->buddy())
                    *problem = label->text();
            }
            dialog->close();
        }
    });
}
}

class TestDirectPrinters : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // A private system bus with an Avahi daemon on the loopback interface, where this machine
    // can run one (as root, none running yet): the network the dialog browses.
    QProcess m_bus;
    QProcess m_avahi;
    bool m_avahiPossible = false;
    bool m_avahiRuns = false;

    // The bus is named to the browser only in the test that browses: the client library's
    // printer list would ask it too, and wait for an Avahi there.
    void StartSystemBus()
    {
        if (getuid() != 0 || QStandardPaths::findExecutable("avahi-daemon").isEmpty() || QFile::exists("/run/avahi-daemon/pid"))
            return;
        WriteFile(m_dir.filePath("bus.conf"),
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>system</type>"
                  "<listen>unix:path=" + QFile::encodeName(m_dir.filePath("system_bus")) + "</listen><auth>EXTERNAL</auth>"
                  "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/></policy></busconfig>\n");
        WriteFile(m_dir.filePath("avahi.conf"),
                  "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
                  "[publish]\npublish-hinfo=no\npublish-workstation=no\n");
        m_bus.start("dbus-daemon", {"--nofork", "--config-file=" + m_dir.filePath("bus.conf")});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath("system_bus")), 5000);
        m_avahiPossible = true;
    }

    void StartAvahiDaemon()
    {
        if (!m_avahiPossible)
            return;
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_dir.filePath("system_bus")));
        m_avahi.start("avahi-daemon", {"-f", m_dir.filePath("avahi.conf"), "--no-drop-root", "--no-chroot", "--no-rlimits"});
        m_avahiRuns = m_avahi.waitForStarted()
            && QTest::qWaitFor([] { return QProcess::execute("avahi-browse", {"-at", "-p"}) == 0; }, 10000);
    }

private slots:
    void initTestCase()
    {
        InstallTranslations(QLocale());
        StartSystemBus();
    }

    void cleanupTestCase()
    {
        for (QProcess* process : {&m_avahi, &m_bus}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

    void init()
    {
        QFile::remove(SettingsStore::FilePath());
        SetDefaultSpooler(std::make_shared<RoutingSpooler>(std::make_shared<CupsSpooler>(), std::make_shared<DirectSpooler>()));
        BuildEscTokenTable();
    }

    // Added (a wrong address is refused with a reason, and nothing is kept), edited and removed,
    // each stored at once and read back by the next dialog.
    void dialogKeepsTheList()
    {
        CDirectPrintersDialog dialog;
        QString problem;
        AnswerEntryDialog("Labels", "socket://", &problem);
        QVERIFY(!CDirectPrintersDialog::AskEntry(&dialog, "Add", {}, {}));
        QVERIFY2(problem.startsWith("Not a printer's address: socket://"), qPrintable(problem));
        for (const auto& [name, uri, said] : {std::tuple{"", "socket://a", "A printer needs a name."},
                                              std::tuple{"socket://a", "socket://a", "A printer's name cannot be an address."},
                                              std::tuple{"labels", "socket://a", "There is a direct printer of that name already."}})
            QCOMPARE(CDirectPrintersDialog::EntryProblem({name, uri}, {"Labels"}), QString(said));

        AnswerEntryDialog("Labels", "socket://192.0.2.7");
        const auto added = CDirectPrintersDialog::AskEntry(&dialog, "Add", {}, {});
        QVERIFY(added);
        dialog.Add(*added);
        dialog.Add({"Receipts", "lpd://192.0.2.8/receipts"});
        dialog.Add({"Dot matrix", "file:///dev/usb/lp0"});
        QCOMPARE(ReadDirectPrinters(), QList<NamedPrinter>({{"Labels", "socket://192.0.2.7"},
                                                            {"Receipts", "lpd://192.0.2.8/receipts"},
                                                            {"Dot matrix", "file:///dev/usb/lp0"}}));
        dialog.Replace(0, {"Labels", "socket://192.0.2.7:9101"});
        dialog.Remove(1);
        QVERIFY(dialog.Changed());
        const QList<NamedPrinter> kept{{"Labels", "socket://192.0.2.7:9101"}, {"Dot matrix", "file:///dev/usb/lp0"}};
        QCOMPARE(ReadDirectPrinters(), kept);
        CDirectPrintersDialog again;
        QCOMPARE(again.List()->topLevelItemCount(), 2);
        QCOMPARE(again.List()->topLevelItem(0)->text(1), QStringLiteral("socket://192.0.2.7:9101"));
        QVERIFY(!again.Changed());
        again.show();
        again.List()->setCurrentItem(again.List()->topLevelItem(0));
        QVERIFY(again.grab().save(QStringLiteral("direct-printers.png")));
    }

    // "Send Test Bytes" sends the test bytes alone to the printer, and says so.
    void testBytesReachThePrinter()
    {
        WriteDirectPrinters({{"Capture direct", CaptureUri()}});
        CDirectPrintersDialog dialog;
        dialog.TestBytes()->setText("x1bx40x0c");
        const QStringList before = CaptureFiles();
        dialog.SendTestBytes(0);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.Status()->text(), QStringLiteral("3 test bytes sent to Capture direct."), 10000);
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>(QByteArray("\x1b\x40\x0c")));
    }

    // The combo lists them after the CUPS queues, and a job names one as a queue is named. With no
    // print server at all, they are listed alone, the combo says where the queues went (an item
    // nobody can choose), nothing is reported, and they print.
    void listedAndPrintedByName_data()
    {
        QTest::addColumn<bool>("printServer");
        QTest::newRow("beside CUPS") << true;
        QTest::newRow("no print server") << false;
    }
    void listedAndPrintedByName()
    {
        QFETCH(bool, printServer);
        WriteDirectPrinters({{"Labels", CaptureUri()}});
        const QStringList before = CaptureFiles();
        const QByteArray server = qgetenv("CUPS_SERVER");
        auto restore = qScopeGuard([server] { qputenv("CUPS_SERVER", server); });
        if (!printServer)
            qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath("no-cupsd/cups.sock")));
        ReportRecorder reports;
        CMainFrame frame;
        QTRY_VERIFY_WITH_TIMEOUT(frame.PrinterComboItems(), 10000);
        const QStringList items = *frame.PrinterComboItems();
        QComboBox* combo = frame.Ribbon()->PrinterCombo();
        if (printServer) {
            QVERIFY(items.contains("Capture"));
            QCOMPARE(items.last(), QStringLiteral("Labels"));
            QCOMPARE(combo->count(), items.size());
        } else {
            QCOMPARE(items, QStringList{"Labels"});
            QCOMPARE(combo->count(), 2);
            QVERIFY2(combo->itemText(1).startsWith("CUPS queues: "), qPrintable(combo->itemText(1)));
            auto* model = qobject_cast<QStandardItemModel*>(combo->model());
            QVERIFY(!model->item(1)->isEnabled());
        }
        QVERIFY(reports.Reports().isEmpty());
        const QByteArray bytes = PatternBytes(200000, 5);
        frame.QueueCommandLine({{"f", WriteFile(m_dir.filePath("label.zpl"), bytes)}, {"pr", "labels"}, {"esc", "x1b"}});
        QTRY_COMPARE_WITH_TIMEOUT(frame.View()->Queue()->rowCount(), 0, 20000);
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>("\x1b" + bytes));
        QVERIFY(reports.Reports().isEmpty());
        frame.ExitApplication();
    }

    // Printers the network announces (a raw socket one and an LPD one with its queue) are offered
    // with the addresses to print to, and one is added by a double-click. Without Avahi the
    // dialog says so and works the same.
    void networkPrintersAreOffered()
    {
        StartAvahiDaemon();
        CDirectPrintersDialog dialog;
        if (!m_avahiRuns) {
            QTRY_COMPARE(dialog.FoundNote()->text(), QStringLiteral("Avahi is not running: no printers are looked for on the network."));
            QCOMPARE(dialog.Found()->topLevelItemCount(), 0);
            return;
        }
        QProcess socketPrinter, lpdPrinter;
        socketPrinter.start("avahi-publish", {"-s", "Shipping Labels", "_pdl-datastream._tcp", "9100"});
        lpdPrinter.start("avahi-publish", {"-s", "Receipts", "_printer._tcp", "515", "rp=receipts"});
        const auto stop = qScopeGuard([&] {
            socketPrinter.terminate();
            lpdPrinter.terminate();
            socketPrinter.waitForFinished();
            lpdPrinter.waitForFinished();
        });
        QTRY_COMPARE_WITH_TIMEOUT(dialog.Found()->topLevelItemCount(), 2, 15000);
        QStringList offered;
        for (int i = 0; i < 2; ++i)
            offered << dialog.Found()->topLevelItem(i)->text(0) + " = " + dialog.Found()->topLevelItem(i)->text(1);
        offered.sort();
        QCOMPARE(offered, QStringList({"Receipts (LPD) = lpd://127.0.0.1:515/receipts",
                                       "Shipping Labels (socket) = socket://127.0.0.1:9100"}));
        // The double-click opens the entry dialog, which the answer then finds.
        QTimer::singleShot(0, [&] {
            const QList<QTreeWidgetItem*> items = dialog.Found()->findItems("Shipping Labels (socket)", Qt::MatchExactly);
            emit dialog.Found()->itemDoubleClicked(items.value(0), 0);
        });
        AnswerEntryDialog("Shipping Labels", "socket://127.0.0.1:9100");
        QTRY_COMPARE(ReadDirectPrinters(), QList<NamedPrinter>({{"Shipping Labels", "socket://127.0.0.1:9100"}}));
    }
};

QTEST_MAIN(TestDirectPrinters)
#include "tst_directprinters.moc"
