/*
 * Drives the task dialog on screen to check what it shows and how it closes. Most cases build a
 * TaskDialog from a Config of texts and an icon, show it, and read its labels, expander button and
 * button box back by object name. The expander toggles the details label. The last case goes
 * through InstallErrorDialog and ReportError instead, and answers the modal dialog from a timer.
 * The checks after ReportError returns only pass if that dialog ran while ReportError waited. The
 * presenter is reset at the end.
 */
#include "app/errordialog.h"
#include "platform/taskdialog.h"
#include "platform/reporterror.h"
#include "res/stringtable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TestTaskDialog : public QObject {
    Q_OBJECT
private slots:
    void showsEveryElementOfAReport()
    {
        // The texts compared below are what BuildErrorReport makes of this code, operation and
        // job: the code's name in the instruction, its message followed by the file and printer in
        // the content, and the operation in the details.
        const ErrorReport report = BuildErrorReport(0x8007000Du, QStringLiteral("open"),
                                                    JobSubject("/home/ann/Labels/Print Me.prn", "Zebra_ZD420"));
        TaskDialog::Config config{report.title, report.mainInstruction, report.content, report.details,
                                   report.collapsedLabel, report.expandedLabel, TaskDialog::Icon::Error};
        TaskDialog dialog(config);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vextrane"));
        QCOMPARE(dialog.findChild<QLabel*>("mainInstruction")->text(), QStringLiteral("Error EACCES (13)"));
        QCOMPARE(dialog.findChild<QLabel*>("content")->text(),
                 QStringLiteral("Permission denied\n\nFile: /home/ann/Labels/Print Me.prn\nPrinter: Zebra_ZD420"));
        // Details start collapsed, and the expander then carries the collapsed label.
        QVERIFY(!dialog.detailsLabel()->isVisible());
        QCOMPARE(dialog.expanderButton()->text(), QStringLiteral("Click here for more information."));
        // The grabs are saved to the working folder to be looked at; nothing compares them.
        dialog.grab().save(QStringLiteral("taskdialog-collapsed.png"));

        QTest::mouseClick(dialog.expanderButton(), Qt::LeftButton);
        QVERIFY(dialog.detailsLabel()->isVisible());
        QCOMPARE(dialog.detailsLabel()->text(), QStringLiteral("Function 'open( )' failed."));
        QCOMPARE(dialog.expanderButton()->text(), QStringLiteral("Click here to hide the extra information."));
        dialog.grab().save(QStringLiteral("taskdialog-expanded.png"));
        // A second click collapses the details again, so the expander is a toggle.
        QTest::mouseClick(dialog.expanderButton(), Qt::LeftButton);
        QVERIFY(!dialog.detailsLabel()->isVisible());

        // A report dialog has exactly one button, the standard OK.
        const auto buttons = dialog.findChild<QDialogButtonBox*>()->buttons();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(dialog.findChild<QDialogButtonBox*>()->standardButton(buttons[0]), QDialogButtonBox::Ok);
    }

    // The command-line help: the usage and the example each read on one line, not broken at the
    // dialog's narrowest.
    void helpLinesFitWhole()
    {
        const ErrorReport help = TaskDialogFromStrings(IDS_CMDLINE_TITLE, IDS_CMDLINE_USAGE, IDS_CMDLINE_EXAMPLE, true);
        TaskDialog dialog({help.title, help.mainInstruction, help.content, help.details, help.collapsedLabel,
                           help.expandedLabel, TaskDialog::Icon::Information});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Expanding makes the details label visible, so both labels are laid out before their
        // widths are read.
        QTest::mouseClick(dialog.expanderButton(), Qt::LeftButton);
        for (QLabel* label : {dialog.findChild<QLabel*>("content"), dialog.detailsLabel()}) {
            // Section 1 is each label's second line, the command line to measure; the label must
            // be at least as wide as that line's advance in its own font, so wrapping never breaks
            // it.
            const QString longest = label->text().section(QLatin1Char('\n'), 1, 1);
            QVERIFY2(longest.startsWith("vextrane "), qPrintable(longest));
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(longest),
                     qPrintable(QStringLiteral("%1 px for %2").arg(label->width()).arg(longest)));
        }
        dialog.grab().save(QStringLiteral("command-line-help.png"));
    }

    void escapeAndOkClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("ok") << false;
    }

    void escapeAndOkClose()
    {
        QFETCH(bool, escape);
        TaskDialog dialog({QStringLiteral("t"), QStringLiteral("i"), {}, {}, {}, {}, TaskDialog::Icon::Error});
        // A zero-delay timer fires once exec has started its loop, so the key press or click
        // reaches the running modal dialog; either path must end exec.
        QTimer::singleShot(0, &dialog, [&] {
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.findChild<QDialogButtonBox*>()->buttons().first()->click();
        });
        dialog.exec();
        QVERIFY(!dialog.isVisible());
        // Empty details keep the expander hidden; isVisibleTo asks about it relative to the
        // dialog, which is itself closed by now.
        QVERIFY(!dialog.expanderButton()->isVisibleTo(&dialog)); // no details, no expander
    }

    // The installed dialog is what ReportError shows, owned and centred by the main window.
    void reportErrorShowsTheDialogOverTheMainWindow()
    {
        QMainWindow main;
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        InstallErrorDialog();
        QString seenInstruction;
        QWidget* seenParent = nullptr;
        // Fires inside ReportError's modal loop: it takes the active modal widget, records its
        // instruction and parent, and accepts it so ReportError can return. With no TaskDialog
        // active it does nothing, and the comparisons below fail.
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<TaskDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seenInstruction = dialog->findChild<QLabel*>("mainInstruction")->text();
            seenParent = dialog->parentWidget();
            dialog->accept();
        });
        ReportError(2, QStringLiteral("OpenPrinter"));
        // Resets the presenter to empty so later code does not get the dialog installed here.
        SetErrorPresenter({});
        QCOMPARE(seenInstruction, QStringLiteral("Error ENOENT (2)"));
        QCOMPARE(seenParent, &main);
    }
};

QTEST_MAIN(TestTaskDialog)
#include "tst_taskdialog.moc"
