<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 (64-bit)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send an email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit Vextrane website.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDirectPrintersDialog</name>
    <message>
        <source>Looking for printers on the network...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send &amp;Test Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct Printers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct printers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer command bytes such as x1bx40, sent alone by Send Test Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found on the network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printers found on the network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click a printer to add it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test &amp;bytes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printers reached without a CUPS queue: socket://HOST[:PORT], lpd://HOST[:PORT]/QUEUE, ipp://HOST[:PORT]/PATH, ipps://..., file:///dev/usb/lp0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Direct Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Direct Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click a printer found on the network to add it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;ddress:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a direct printer of that name already.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending the test bytes to %1...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CJobsPane</name>
    <message>
        <source>Jobs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jobs sent to the spooler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel at Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMFCListCtrlView</name>
    <message>
        <source>Print queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The files to print, in order, with their printer and command bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMFCShellListCtrl</name>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The files of the folder chosen in the folder tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 does not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMFCShellTreeCtrl</name>
    <message>
        <source>Folders</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>There are no printers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program could be started to open it (xdg-open is missing).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing queued: the command line names no file with /f</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select printer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>Vextrane &amp;Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Command Line Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Vextrane...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigation Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contents Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jobs Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Large Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Small Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L&amp;ist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Scheduler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start and Stay Hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start When I Log In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close to Notification Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize to Notification Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Balloon Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Log File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct Printers...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete &amp;Item(s)	Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete &amp;All Items	Ctrl+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert &amp;Item(s)	Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insert &amp;All Items	Ctrl+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hide/Show Vextrane</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobWaiters</name>
    <message>
        <source>the job is not in the queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not printed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: taken out of the queue before it printed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkPrinterBrowser</name>
    <message>
        <source>Avahi is not running: no printers are looked for on the network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avahi does not browse: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1: %2 at %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vextrane test bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n test byte(s) sent to %1.</source>
        <translation>
            <numerusform>%n test byte sent to %1.</numerusform>
            <numerusform>%n test bytes sent to %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>A printer needs a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A printer&apos;s name cannot hold a tab or a line break.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A printer&apos;s name cannot be an address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CUPS queues: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1:%2 has already passed today.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueModel</name>
    <message numerus="yes">
        <source>Print Queue (%n Items)</source>
        <translation>
            <numerusform>Print Queue (%n Item)</numerusform>
            <numerusform>Print Queue (%n Items)</numerusform>
        </translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ESC/P Commands</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueRunner</name>
    <message>
        <source>stopped in the window after %1 of %2 bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source> (the print server at %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer or class does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (printer &quot;%1&quot;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer refused the %1 (its answer: %2) (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a printer&apos;s address: %1 (socket://HOST[:PORT], lpd://HOST[:PORT]/QUEUE, ipp://HOST[:PORT]/PATH, ipps://…, file:///DEVICE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unspecified error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The parameter is incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error Code %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function &apos;%1( )&apos; failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File: %1
Printer: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Ribbon</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheduler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RibbonBar</name>
    <message>
        <source>Select Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SentJobs</name>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown to the spooler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShellFolderModel</name>
    <message>
        <source>%1 file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message numerus="yes">
        <source>%n job(s) waiting at the spooler</source>
        <translation>
            <numerusform>%n job waiting at the spooler</numerusform>
            <numerusform>%n jobs waiting at the spooler</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid DateTime</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>OLE initialization failed.  Make sure that the OLE libraries are the correct version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigation Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contents Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Example:
vextrane /f &quot;/home/ann/Labels/Print Me.prn&quot; /pr Epson_DFX-9000 /esc x1bx21x05</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%d %% Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date/Time Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Scheduler Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The time value is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Scheduler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Scheduler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage:
vextrane [/f [File name]] [/pr [Printer name]] [/esc [ESC/P hexadecimal value commands]]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command Line Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popup List Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here for more information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completion Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click here to hide the extra information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hours and the minutes must be greater than the current time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vextrane File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outlook Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popup Shell List Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notification Area Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the navigation pane.
Toggle Navigation Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the contents pane.
Toggle Contents Pane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open/Close Vextrane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start and stay Vextrane hidden from view.
Toggle Start and Stay Hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make Vextrane start when you log in to the desktop.
Toggle Start When I Log In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the main window to notification area rather than exit.
Toggle Close to Notification Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display a bubble tooltip notification in the notification area.
Toggle Show Balloon Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize the main window to notification area.
Toggle Minimize to Notification Area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display all printers connected to your computer.
Printers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allows you to save log information to a file on disk.
Toggle Write Log File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display command line syntax for Vextrane.
Command Line Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move one level up in a hierarchy of Shell items.
Move Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change your view.
Change View Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start sending data to print spooler.
Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop sending data to print spooler.
Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause between every print job.
Toggle Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the hours for the scheduler.
Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the minutes for the scheduler.
Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start or stop the scheduler.
Toggle Start Scheduler </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inserts all items in the print queue.
Insert All Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inserts items in the print queue.
Insert Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch Vextrane log file.
Vextrane Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update the navigation and contents panes.
Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save startup folder location. Vextrane will reload this folder at startup.
Save Folder Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add, test and remove printers reached without a CUPS queue.
Direct Printers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display program information, version number and copyright.
About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit the application.
Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens Help.
Help Topics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the status bar.
Toggle Status Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display items by using small icons.
Small Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display items by using large icons.
Large Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display items in a list.
List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display detailed information about each item in the window.
Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command failed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
