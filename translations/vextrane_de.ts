<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Version %1 (64-bit)</source>
        <translation>Version %1 (64 Bit)</translation>
    </message>
    <message>
        <source>Send an email.</source>
        <translation>Eine E-Mail senden.</translation>
    </message>
    <message>
        <source>Visit Vextrane website.</source>
        <translation>Die Website von Vextrane besuchen.</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Website:</translation>
    </message>
</context>
<context>
    <name>CDirectPrintersDialog</name>
    <message>
        <source>Looking for printers on the network...</source>
        <translation>Drucker im Netzwerk werden gesucht …</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten …</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Send &amp;Test Bytes</source>
        <translation>&amp;Testbytes senden</translation>
    </message>
    <message>
        <source>Direct Printers</source>
        <translation>Direkte Drucker</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Direct printers</source>
        <translation>Direkte Drucker</translation>
    </message>
    <message>
        <source>Test bytes</source>
        <translation>Testbytes</translation>
    </message>
    <message>
        <source>Printer command bytes such as x1bx40, sent alone by Send Test Bytes</source>
        <translation>Druckerbefehlsbytes wie x1bx40, die „Testbytes senden“ allein sendet</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Hinzufügen …</translation>
    </message>
    <message>
        <source>Found on the network</source>
        <translation>Im Netzwerk gefunden</translation>
    </message>
    <message>
        <source>Printers found on the network</source>
        <translation>Im Netzwerk gefundene Drucker</translation>
    </message>
    <message>
        <source>Double-click a printer to add it</source>
        <translation>Doppelklicken Sie auf einen Drucker, um ihn hinzuzufügen</translation>
    </message>
    <message>
        <source>Test &amp;bytes:</source>
        <translation>Test&amp;bytes:</translation>
    </message>
    <message>
        <source>Printers reached without a CUPS queue: socket://HOST[:PORT], lpd://HOST[:PORT]/QUEUE, ipp://HOST[:PORT]/PATH, ipps://..., file:///dev/usb/lp0</source>
        <translation>Drucker, die ohne CUPS-Warteschlange erreicht werden: socket://HOST[:PORT], lpd://HOST[:PORT]/QUEUE, ipp://HOST[:PORT]/PATH, ipps://..., file:///dev/usb/lp0</translation>
    </message>
    <message>
        <source>Add Direct Printer</source>
        <translation>Direkten Drucker hinzufügen</translation>
    </message>
    <message>
        <source>Edit Direct Printer</source>
        <translation>Direkten Drucker bearbeiten</translation>
    </message>
    <message>
        <source>Double-click a printer found on the network to add it.</source>
        <translation>Doppelklicken Sie auf einen im Netzwerk gefundenen Drucker, um ihn hinzuzufügen.</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>A&amp;ddress:</source>
        <translation>A&amp;dresse:</translation>
    </message>
    <message>
        <source>There is a direct printer of that name already.</source>
        <translation>Es gibt bereits einen direkten Drucker mit diesem Namen.</translation>
    </message>
    <message>
        <source>Sending the test bytes to %1...</source>
        <translation>Die Testbytes werden an %1 gesendet …</translation>
    </message>
</context>
<context>
    <name>CJobsPane</name>
    <message>
        <source>Jobs</source>
        <translation>Aufträge</translation>
    </message>
    <message>
        <source>Jobs sent to the spooler</source>
        <translation>An den Spooler gesendete Aufträge</translation>
    </message>
    <message>
        <source>Cancel at Printer</source>
        <translation>Am Drucker abbrechen</translation>
    </message>
    <message>
        <source>Print Again</source>
        <translation>Erneut drucken</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
</context>
<context>
    <name>CMFCListCtrlView</name>
    <message>
        <source>Print queue</source>
        <translation>Druckwarteschlange</translation>
    </message>
    <message>
        <source>The files to print, in order, with their printer and command bytes</source>
        <translation>Die zu druckenden Dateien in ihrer Reihenfolge, mit Drucker und Befehlsbytes</translation>
    </message>
</context>
<context>
    <name>CMFCShellListCtrl</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>The files of the folder chosen in the folder tree</source>
        <translation>Die Dateien des im Ordnerbaum gewählten Ordners</translation>
    </message>
    <message>
        <source>The folder %1 does not answer.</source>
        <translation>Der Ordner %1 antwortet nicht.</translation>
    </message>
</context>
<context>
    <name>CMFCShellTreeCtrl</name>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>There are no printers.</source>
        <translation>Es gibt keine Drucker.</translation>
    </message>
    <message>
        <source>No program could be started to open it (xdg-open is missing).</source>
        <translation>Es konnte kein Programm gestartet werden, um sie zu öffnen (xdg-open fehlt).</translation>
    </message>
    <message>
        <source>nothing queued: the command line names no file with /f</source>
        <translation>nichts eingereiht: die Befehlszeile nennt keine Datei mit /f</translation>
    </message>
    <message>
        <source>Select printer</source>
        <translation>Drucker wählen</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>Vextrane &amp;Log</source>
        <translation>Vextrane-&amp;Protokoll</translation>
    </message>
    <message>
        <source>&amp;Command Line Parameters</source>
        <translation>&amp;Befehlszeilenparameter</translation>
    </message>
    <message>
        <source>&amp;About Vextrane...</source>
        <translation>&amp;Über Vextrane …</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Navigation Pane</source>
        <translation>Navigationsbereich</translation>
    </message>
    <message>
        <source>Contents Pane</source>
        <translation>Inhaltsbereich</translation>
    </message>
    <message>
        <source>Jobs Pane</source>
        <translation>Auftragsbereich</translation>
    </message>
    <message>
        <source>Status Bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>&amp;Large Icons</source>
        <translation>&amp;Große Symbole</translation>
    </message>
    <message>
        <source>&amp;Small Icons</source>
        <translation>&amp;Kleine Symbole</translation>
    </message>
    <message>
        <source>L&amp;ist</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save Folder</source>
        <translation>Ordner merken</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Hours:</source>
        <translation>Stunden:</translation>
    </message>
    <message>
        <source>Minutes:</source>
        <translation>Minuten:</translation>
    </message>
    <message>
        <source>Start Scheduler</source>
        <translation>Zeitplan starten</translation>
    </message>
    <message>
        <source>Start and Stay Hidden</source>
        <translation>Verborgen starten</translation>
    </message>
    <message>
        <source>Start When I Log In</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Close to Notification Area</source>
        <translation>In den Infobereich schließen</translation>
    </message>
    <message>
        <source>Minimize to Notification Area</source>
        <translation>In den Infobereich minimieren</translation>
    </message>
    <message>
        <source>Show Balloon Notifications</source>
        <translation>Sprechblasen anzeigen</translation>
    </message>
    <message>
        <source>Write Log File</source>
        <translation>Protokolldatei schreiben</translation>
    </message>
    <message>
        <source>Direct Printers...</source>
        <translation>Direkte Drucker …</translation>
    </message>
    <message>
        <source>Delete &amp;Item(s)	Ctrl+I</source>
        <translation>&amp;Element(e) löschen	Strg+I</translation>
    </message>
    <message>
        <source>Delete &amp;All Items	Ctrl+A</source>
        <translation>&amp;Alle Elemente löschen	Strg+A</translation>
    </message>
    <message>
        <source>Insert &amp;Item(s)	Ctrl+I</source>
        <translation>&amp;Element(e) einfügen	Strg+I</translation>
    </message>
    <message>
        <source>Insert &amp;All Items	Ctrl+A</source>
        <translation>&amp;Alle Elemente einfügen	Strg+A</translation>
    </message>
    <message>
        <source>&amp;Hide/Show Vextrane</source>
        <translation>Vextrane &amp;aus-/einblenden</translation>
    </message>
</context>
<context>
    <name>JobWaiters</name>
    <message>
        <source>the job is not in the queue</source>
        <translation>der Auftrag ist nicht in der Warteschlange</translation>
    </message>
    <message>
        <source>%1: not printed: %2</source>
        <translation>%1: nicht gedruckt: %2</translation>
    </message>
    <message>
        <source>%1: taken out of the queue before it printed</source>
        <translation>%1: vor dem Druck aus der Warteschlange genommen</translation>
    </message>
</context>
<context>
    <name>NetworkPrinterBrowser</name>
    <message>
        <source>Avahi is not running: no printers are looked for on the network.</source>
        <translation>Avahi läuft nicht: im Netzwerk wird nach keinen Druckern gesucht.</translation>
    </message>
    <message>
        <source>Avahi does not browse: %1</source>
        <translation>Avahi sucht nicht: %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1: %2 at %3</source>
        <translation>%1: %2 bei %3</translation>
    </message>
    <message>
        <source>Vextrane test bytes</source>
        <translation>Vextrane-Testbytes</translation>
    </message>
    <message numerus="yes">
        <source>%n test byte(s) sent to %1.</source>
        <translation>
            <numerusform>%n Testbyte an %1 gesendet.</numerusform>
            <numerusform>%n Testbytes an %1 gesendet.</numerusform>
        </translation>
    </message>
    <message>
        <source>A printer needs a name.</source>
        <translation>Ein Drucker braucht einen Namen.</translation>
    </message>
    <message>
        <source>A printer&apos;s name cannot hold a tab or a line break.</source>
        <translation>Der Name eines Druckers darf keinen Tabulator und keinen Zeilenumbruch enthalten.</translation>
    </message>
    <message>
        <source>A printer&apos;s name cannot be an address.</source>
        <translation>Der Name eines Druckers darf keine Adresse sein.</translation>
    </message>
    <message>
        <source>CUPS queues: %1</source>
        <translation>CUPS-Warteschlangen: %1</translation>
    </message>
    <message>
        <source>%1:%2 has already passed today.</source>
        <translation>%1:%2 ist heute schon vorbei.</translation>
    </message>
</context>
<context>
    <name>QueueModel</name>
    <message numerus="yes">
        <source>Print Queue (%n Items)</source>
        <translation>
            <numerusform>Druckwarteschlange (%n Element)</numerusform>
            <numerusform>Druckwarteschlange (%n Elemente)</numerusform>
        </translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>Druckername</translation>
    </message>
    <message>
        <source>ESC/P Commands</source>
        <translation>ESC/P-Befehle</translation>
    </message>
</context>
<context>
    <name>QueueRunner</name>
    <message>
        <source>stopped in the window after %1 of %2 bytes</source>
        <translation>im Fenster nach %1 von %2 Bytes gestoppt</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source> (the print server at %1)</source>
        <translation> (der Druckserver unter %1)</translation>
    </message>
    <message>
        <source>The printer or class does not exist.</source>
        <translation>Der Drucker oder die Klasse existiert nicht.</translation>
    </message>
    <message>
        <source> (printer &quot;%1&quot;)</source>
        <translation> (Drucker „%1“)</translation>
    </message>
    <message>
        <source>The printer refused the %1 (its answer: %2) (%3)</source>
        <translation>Der Drucker hat %1 abgelehnt (seine Antwort: %2) (%3)</translation>
    </message>
    <message>
        <source>Not a printer&apos;s address: %1 (socket://HOST[:PORT], lpd://HOST[:PORT]/QUEUE, ipp://HOST[:PORT]/PATH, ipps://…, file:///DEVICE)</source>
        <translation>Keine Druckeradresse: %1 (socket://HOST[:PORT], lpd://HOST[:PORT]/QUEUE, ipp://HOST[:PORT]/PATH, ipps://…, file:///DEVICE)</translation>
    </message>
    <message>
        <source>Unspecified error</source>
        <translation>Nicht näher bezeichneter Fehler</translation>
    </message>
    <message>
        <source>The parameter is incorrect.</source>
        <translation>Der Parameter ist falsch.</translation>
    </message>
    <message>
        <source>Error Code %1</source>
        <translation>Fehlercode %1</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Fehler %1</translation>
    </message>
    <message>
        <source>Function &apos;%1( )&apos; failed.</source>
        <translation>Die Funktion „%1( )“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>File: %1
Printer: %2</source>
        <translation>Datei: %1
Drucker: %2</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Datei: %1</translation>
    </message>
</context>
<context>
    <name>Ribbon</name>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Scheduler</source>
        <translation>Zeitplan</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Programmstart</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Printers</source>
        <translation>Drucker</translation>
    </message>
</context>
<context>
    <name>RibbonBar</name>
    <message>
        <source>Select Printer</source>
        <translation>Drucker wählen</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
</context>
<context>
    <name>SentJobs</name>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Held</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Druckt</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>Unknown to the spooler</source>
        <translation>Dem Spooler unbekannt</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
</context>
<context>
    <name>ShellFolderModel</name>
    <message>
        <source>%1 file</source>
        <translation>%1-Datei</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message numerus="yes">
        <source>%n job(s) waiting at the spooler</source>
        <translation>
            <numerusform>%n Auftrag wartet beim Spooler</numerusform>
            <numerusform>%n Aufträge warten beim Spooler</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid DateTime</source>
        <translation>Ungültige Zeitangabe</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>OLE initialization failed.  Make sure that the OLE libraries are the correct version.</source>
        <translation>Die OLE-Initialisierung ist fehlgeschlagen. Prüfen Sie, ob die OLE-Bibliotheken die richtige Version haben.</translation>
    </message>
    <message>
        <source>Navigation Pane</source>
        <translation>Navigationsbereich</translation>
    </message>
    <message>
        <source>Contents Pane</source>
        <translation>Inhaltsbereich</translation>
    </message>
    <message>
        <source>Example:
vextrane /f &quot;/home/ann/Labels/Print Me.prn&quot; /pr Epson_DFX-9000 /esc x1bx21x05</source>
        <translation>Beispiel:
vextrane /f &quot;/home/ann/Labels/Print Me.prn&quot; /pr Epson_DFX-9000 /esc x1bx21x05</translation>
    </message>
    <message>
        <source>Progress Pane</source>
        <translation>Fortschrittsbereich</translation>
    </message>
    <message>
        <source>%d %% Complete</source>
        <translation>%d %% abgeschlossen</translation>
    </message>
    <message>
        <source>Date/Time Pane</source>
        <translation>Datums-/Zeitbereich</translation>
    </message>
    <message>
        <source>Start Scheduler Error</source>
        <translation>Fehler beim Starten des Zeitplans</translation>
    </message>
    <message>
        <source>The time value is invalid.</source>
        <translation>Die Zeitangabe ist ungültig.</translation>
    </message>
    <message>
        <source>Stop Scheduler</source>
        <translation>Zeitplan stoppen</translation>
    </message>
    <message>
        <source>Start Scheduler</source>
        <translation>Zeitplan starten</translation>
    </message>
    <message>
        <source>Usage:
vextrane [/f [File name]] [/pr [Printer name]] [/esc [ESC/P hexadecimal value commands]]</source>
        <translation>Aufruf:
vextrane [/f [Dateiname]] [/pr [Druckername]] [/esc [ESC/P-Befehle als Hexadezimalwerte]]</translation>
    </message>
    <message>
        <source>Command Line Parameters</source>
        <translation>Befehlszeilenparameter</translation>
    </message>
    <message>
        <source>Popup List Menu</source>
        <translation>Kontextmenü der Liste</translation>
    </message>
    <message>
        <source>Click here for more information.</source>
        <translation>Klicken Sie hier für weitere Informationen.</translation>
    </message>
    <message>
        <source>Information Pane</source>
        <translation>Informationsbereich</translation>
    </message>
    <message>
        <source>Completion Pane</source>
        <translation>Abschlussbereich</translation>
    </message>
    <message>
        <source>Click here to hide the extra information.</source>
        <translation>Klicken Sie hier, um die weiteren Informationen auszublenden.</translation>
    </message>
    <message>
        <source>The hours and the minutes must be greater than the current time.</source>
        <translation>Stunden und Minuten müssen nach der aktuellen Uhrzeit liegen.</translation>
    </message>
    <message>
        <source>Vextrane File:</source>
        <translation>Vextrane-Datei:</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Verknüpfungen</translation>
    </message>
    <message>
        <source>Outlook Bar</source>
        <translation>Outlook-Leiste</translation>
    </message>
    <message>
        <source>Popup Shell List Menu</source>
        <translation>Kontextmenü der Dateiliste</translation>
    </message>
    <message>
        <source>Notification Area Menu</source>
        <translation>Menü im Infobereich</translation>
    </message>
    <message>
        <source>Show or hide the navigation pane.
Toggle Navigation Pane</source>
        <translation>Den Navigationsbereich ein- oder ausblenden.
Navigationsbereich umschalten</translation>
    </message>
    <message>
        <source>Show or hide the contents pane.
Toggle Contents Pane</source>
        <translation>Den Inhaltsbereich ein- oder ausblenden.
Inhaltsbereich umschalten</translation>
    </message>
    <message>
        <source>Open/Close Vextrane</source>
        <translation>Vextrane öffnen/schließen</translation>
    </message>
    <message>
        <source>Start and stay Vextrane hidden from view.
Toggle Start and Stay Hidden</source>
        <translation>Vextrane starten und verborgen lassen.
Verborgen starten umschalten</translation>
    </message>
    <message>
        <source>Make Vextrane start when you log in to the desktop.
Toggle Start When I Log In</source>
        <translation>Vextrane starten, wenn Sie sich am Desktop anmelden.
Bei der Anmeldung starten umschalten</translation>
    </message>
    <message>
        <source>Close the main window to notification area rather than exit.
Toggle Close to Notification Area</source>
        <translation>Das Hauptfenster in den Infobereich schließen, statt das Programm zu beenden.
In den Infobereich schließen umschalten</translation>
    </message>
    <message>
        <source>Display a bubble tooltip notification in the notification area.
Toggle Show Balloon Notifications</source>
        <translation>Eine Sprechblase im Infobereich anzeigen.
Sprechblasen anzeigen umschalten</translation>
    </message>
    <message>
        <source>Minimize the main window to notification area.
Toggle Minimize to Notification Area</source>
        <translation>Das Hauptfenster in den Infobereich minimieren.
In den Infobereich minimieren umschalten</translation>
    </message>
    <message>
        <source>Display all printers connected to your computer.
Printers</source>
        <translation>Alle Drucker anzeigen, die mit Ihrem Computer verbunden sind.
Drucker</translation>
    </message>
    <message>
        <source>Allows you to save log information to a file on disk.
Toggle Write Log File</source>
        <translation>Protokollinformationen in einer Datei speichern.
Protokolldatei schreiben umschalten</translation>
    </message>
    <message>
        <source>Display command line syntax for Vextrane.
Command Line Parameters</source>
        <translation>Die Befehlszeilensyntax von Vextrane anzeigen.
Befehlszeilenparameter</translation>
    </message>
    <message>
        <source>Move one level up in a hierarchy of Shell items.
Move Up</source>
        <translation>Eine Ebene höher in der Ordnerhierarchie.
Nach oben</translation>
    </message>
    <message>
        <source>Change your view.
Change View Style</source>
        <translation>Die Ansicht ändern.
Ansicht ändern</translation>
    </message>
    <message>
        <source>Start sending data to print spooler.
Start</source>
        <translation>Beginnen, Daten an den Druckspooler zu senden.
Starten</translation>
    </message>
    <message>
        <source>Stop sending data to print spooler.
Stop</source>
        <translation>Aufhören, Daten an den Druckspooler zu senden.
Stoppen</translation>
    </message>
    <message>
        <source>Pause between every print job.
Toggle Pause</source>
        <translation>Nach jedem Druckauftrag anhalten.
Pause umschalten</translation>
    </message>
    <message>
        <source>Set the hours for the scheduler.
Hours</source>
        <translation>Die Stunden für den Zeitplan festlegen.
Stunden</translation>
    </message>
    <message>
        <source>Set the minutes for the scheduler.
Minutes</source>
        <translation>Die Minuten für den Zeitplan festlegen.
Minuten</translation>
    </message>
    <message>
        <source>Start or stop the scheduler.
Toggle Start Scheduler </source>
        <translation>Den Zeitplan starten oder stoppen.
Zeitplan umschalten </translation>
    </message>
    <message>
        <source>Inserts all items in the print queue.
Insert All Items</source>
        <translation>Fügt alle Elemente in die Druckwarteschlange ein.
Alle Elemente einfügen</translation>
    </message>
    <message>
        <source>Inserts items in the print queue.
Insert Items</source>
        <translation>Fügt Elemente in die Druckwarteschlange ein.
Elemente einfügen</translation>
    </message>
    <message>
        <source>Launch Vextrane log file.
Vextrane Log</source>
        <translation>Die Protokolldatei von Vextrane öffnen.
Vextrane-Protokoll</translation>
    </message>
    <message>
        <source>Update the navigation and contents panes.
Refresh</source>
        <translation>Navigations- und Inhaltsbereich aktualisieren.
Aktualisieren</translation>
    </message>
    <message>
        <source>Save startup folder location. Vextrane will reload this folder at startup.
Save Folder Location</source>
        <translation>Den Startordner merken. Vextrane öffnet diesen Ordner beim Start wieder.
Ordner merken</translation>
    </message>
    <message>
        <source>Add, test and remove printers reached without a CUPS queue.
Direct Printers</source>
        <translation>Drucker ohne CUPS-Warteschlange hinzufügen, testen und entfernen.
Direkte Drucker</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright.
About</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen.
Info</translation>
    </message>
    <message>
        <source>Quit the application.
Exit</source>
        <translation>Die Anwendung beenden.
Beenden</translation>
    </message>
    <message>
        <source>Opens Help.
Help Topics</source>
        <translation>Öffnet die Hilfe.
Hilfethemen</translation>
    </message>
    <message>
        <source>Show or hide the status bar.
Toggle Status Bar</source>
        <translation>Die Statusleiste ein- oder ausblenden.
Statusleiste umschalten</translation>
    </message>
    <message>
        <source>Display items by using small icons.
Small Icons</source>
        <translation>Elemente mit kleinen Symbolen anzeigen.
Kleine Symbole</translation>
    </message>
    <message>
        <source>Display items by using large icons.
Large Icons</source>
        <translation>Elemente mit großen Symbolen anzeigen.
Große Symbole</translation>
    </message>
    <message>
        <source>Display items in a list.
List</source>
        <translation>Elemente als Liste anzeigen.
Liste</translation>
    </message>
    <message>
        <source>Display detailed information about each item in the window.
Details</source>
        <translation>Ausführliche Informationen zu jedem Element anzeigen.
Details</translation>
    </message>
    <message>
        <source>Command failed.</source>
        <translation>Der Befehl ist fehlgeschlagen.</translation>
    </message>
</context>
</TS>
