/*
 * Manages the list of direct printers held in m_printers. Every change goes through Add, Replace
 * or Remove, which write the list back with Store, marking the dialog changed, and rebuild the
 * tree with Fill, so that tree rows and list indexes stay the same. AskEntry collects a name and
 * an address and closes only once EntryProblem finds nothing wrong, and that check includes
 * opening the address. Send Test Bytes runs SendBytes on a detached call and posts the outcome
 * back through m_replies; the testEnded signal shows it and enables the buttons again. The
 * destructor closes m_replies.
 */
#include "views/directprintersdialog.h"

#include "engine/esctokens.h"
#include "platform/directspooler.h"
#include "platform/lasterror.h"
#include "platform/printerbrowser.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
// Sends the command bytes as one document to the printer; the outcome in words.
QString SendBytes(const NamedPrinter& entry, QString tokens)
{
    // A spooler of its own is used on each call, because this runs on the detached thread.
    DirectSpooler spooler;
    Spooler::Printer* printer = spooler.OpenPrinter(entry.uri);
    if (!printer)
        return PlatformErrorText(GetLastPlatformError());
    int sent = 0;
    // The steps are chained with &&, so the first one that fails skips the rest, and the error
    // text is read just after it, before ClosePrinter runs.
    bool ok = spooler.StartDocPrinter(printer, QObject::tr("Vextrane test bytes"), QStringLiteral("RAW"))
        && WriteEscCommands(tokens, [&](uint8_t byte) {
               uint32_t written = 0;
               // sent counts only the bytes whose WritePrinter call succeeded, and the lambda
               // reports whether exactly one byte was written.
               sent += spooler.WritePrinter(printer, &byte, 1, &written) ? 1 : 0;
               return written == 1;
           })
        && spooler.EndDocPrinter(printer);
    const QString failure = ok ? QString() : PlatformErrorText(GetLastPlatformError());
    spooler.ClosePrinter(printer);
    // %n picks the singular or plural wording from sent.
    return ok ? QObject::tr("%n test byte(s) sent to %1.", nullptr, sent).arg(entry.name) : failure;
}
}

CDirectPrintersDialog::CDirectPrintersDialog(QWidget* parent)
    : QDialog(parent)
    , m_printers(ReadDirectPrinters())
    , m_list(new QTreeWidget(this))
    , m_found(new QTreeWidget(this))
    , m_foundNote(new QLabel(tr("Looking for printers on the network..."), this))
    , m_testBytes(new QLineEdit(QStringLiteral("x1bx40"), this))
    , m_status(new QLabel(this))
    , m_edit(new QPushButton(tr("&Edit..."), this))
    , m_remove(new QPushButton(tr("&Remove"), this))
    , m_test(new QPushButton(tr("Send &Test Bytes"), this))
{
    setWindowTitle(tr("Direct Printers"));
    m_list->setHeaderLabels({tr("Name"), tr("Address")});
    m_list->setRootIsDecorated(false);
    m_list->setAccessibleName(tr("Direct printers"));
    // The name column fits its contents.
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_testBytes->setAccessibleName(tr("Test bytes"));
    m_testBytes->setToolTip(tr("Printer command bytes such as x1bx40, sent alone by Send Test Bytes"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* add = new QPushButton(tr("&Add..."), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, m_edit, m_remove, m_test})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(buttons);
    m_found->setHeaderLabels({tr("Found on the network"), tr("Address")});
    m_found->setRootIsDecorated(false);
    m_found->setAccessibleName(tr("Printers found on the network"));
    m_found->setToolTip(tr("Double-click a printer to add it"));
    m_found->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_found->setMaximumHeight(120);
    auto* test = new QFormLayout;
    test->addRow(tr("Test &bytes:"), m_testBytes);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Printers reached without a CUPS queue: socket://HOST[:PORT], "
                                "lpd://HOST[:PORT]/QUEUE, ipp://HOST[:PORT]/PATH, ipps://..., file:///dev/usb/lp0"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addLayout(top);
    layout->addWidget(m_found);
    layout->addWidget(m_foundNote);
    layout->addLayout(test);
    layout->addWidget(m_status);
    layout->addWidget(close);
    resize(620, 360);

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] {
        // NamesBut(-1) gives every stored name, since a new entry may match none of them.
        if (const auto entry = AskEntry(this, tr("Add Direct Printer"), {{}, QStringLiteral("socket://")}, NamesBut(-1)))
            Add(*entry);
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        // -1 when no row is chosen.
        const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
        if (row < 0)
            return;
        // The entry's own row is left out of the names, so keeping its name unchanged is allowed.
        if (const auto entry = AskEntry(this, tr("Edit Direct Printer"), m_printers[row], NamesBut(row)))
            Replace(row, *entry);
    });
    // A double-click takes the same path as the Edit button.
    connect(m_list, &QTreeWidget::itemDoubleClicked, m_edit, &QPushButton::click);
    // With no row chosen, the index is -1, and Remove and SendTestBytes return without doing
    // anything.
    connect(m_remove, &QPushButton::clicked, this, [this] { Remove(m_list->indexOfTopLevelItem(m_list->currentItem())); });
    connect(m_test, &QPushButton::clicked, this, [this] { SendTestBytes(m_list->indexOfTopLevelItem(m_list->currentItem())); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CDirectPrintersDialog::UpdateButtons);
    // The outcome is shown on the dialog's thread, and UpdateButtons enables Test again if a row
    // is still chosen.
    connect(this, &CDirectPrintersDialog::testEnded, this, [this](const QString& text) {
        m_status->setText(text);
        UpdateButtons();
    });
    auto* browser = new NetworkPrinterBrowser(this);
    connect(browser, &NetworkPrinterBrowser::found, this, [this](const NamedPrinter& printer) {
        auto* item = new QTreeWidgetItem({printer.name, printer.uri});
        m_found->addTopLevelItem(item);
        m_foundNote->setText(tr("Double-click a printer found on the network to add it."));
    });
    // When browsing is not possible, the note shows the reason the browser gives.
    connect(browser, &NetworkPrinterBrowser::unavailable, m_foundNote, &QLabel::setText);
    connect(m_found, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The announced name may hold what a name cannot: it is offered, and checked, as typed.
        if (const auto entry = AskEntry(this, tr("Add Direct Printer"), {item->text(0), item->text(1)}, NamesBut(-1)))
            Add(*entry);
    });
    // Fill runs after the connections are made, and its UpdateButtons sets the starting state of
    // the buttons.
    Fill();
}

CDirectPrintersDialog::~CDirectPrintersDialog()
{
    m_replies.Close();
}

std::optional<NamedPrinter> CDirectPrintersDialog::AskEntry(QWidget* parent, const QString& title, const NamedPrinter& entry,
                                                            const QStringList& others)
{
    QDialog ask(parent);
    ask.setWindowTitle(title);
    auto* name = new QLineEdit(entry.name, &ask);
    auto* uri = new QLineEdit(entry.uri, &ask);
    name->setAccessibleName(tr("Name"));
    uri->setAccessibleName(tr("Address"));
    uri->setPlaceholderText(QStringLiteral("socket://192.168.1.50"));
    auto* problem = new QLabel(&ask);
    problem->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    auto* form = new QFormLayout(&ask);
    form->addRow(tr("&Name:"), name);
    form->addRow(tr("A&ddress:"), uri);
    form->addRow(problem);
    form->addRow(buttons);
    ask.resize(480, ask.sizeHint().height());
    QObject::connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    // The dialog closes only when EntryProblem has no complaint; otherwise the reason stays shown
    // and the fields can be fixed. The trimmed text is both checked here and returned.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ask, [&] {
        const QString why = EntryProblem({name->text().trimmed(), uri->text().trimmed()}, others);
        problem->setText(why);
        if (why.isEmpty())
            ask.accept();
    });
    if (ask.exec() != QDialog::Accepted)
        return std::nullopt;
    return NamedPrinter{name->text().trimmed(), uri->text().trimmed()};
}

QString CDirectPrintersDialog::EntryProblem(const NamedPrinter& entry, const QStringList& others)
{
    // The checks run in order: whether the name is valid, whether it is taken (ignoring case, so
    // "Lab" clashes with "lab"), and whether the address opens. The first failure's text is
    // returned.
    if (const QString why = DirectPrinterNameProblem(entry.name); !why.isEmpty())
        return why;
    if (others.contains(entry.name, Qt::CaseInsensitive))
        return tr("There is a direct printer of that name already.");
    // Opening the address is the test of it; the printer is closed again at once.
    DirectSpooler spooler;
    Spooler::Printer* printer = spooler.OpenPrinter(entry.uri);
    if (!printer)
        return PlatformErrorText(GetLastPlatformError());
    spooler.ClosePrinter(printer);
    return {};
}

void CDirectPrintersDialog::Fill()
{
    m_list->clear();
    // std::as_const keeps the loop from detaching the shared list.
    for (const NamedPrinter& printer : std::as_const(m_printers))
        m_list->addTopLevelItem(new QTreeWidgetItem({printer.name, printer.uri}));
    UpdateButtons();
}

void CDirectPrintersDialog::Store()
{
    WriteDirectPrinters(m_printers);
    // m_changed stays true once any change has been stored.
    m_changed = true;
}

void CDirectPrintersDialog::UpdateButtons()
{
    const bool chosen = m_list->currentItem() != nullptr;
    m_edit->setEnabled(chosen);
    m_remove->setEnabled(chosen);
    m_test->setEnabled(chosen);
}

QStringList CDirectPrintersDialog::NamesBut(int row) const
{
    QStringList names;
    for (int i = 0; i < m_printers.size(); ++i) {
        if (i != row)
            names << m_printers[i].name;
    }
    return names;
}

void CDirectPrintersDialog::Add(const NamedPrinter& entry)
{
    m_printers.append(entry);
    Store();
    Fill();
    // The new entry is the last row, and it becomes the current one.
    m_list->setCurrentItem(m_list->topLevelItem(int(m_printers.size()) - 1));
}

void CDirectPrintersDialog::Replace(int row, const NamedPrinter& entry)
{
    // Out-of-range rows, including -1, are ignored.
    if (row < 0 || row >= m_printers.size())
        return;
    m_printers[row] = entry;
    Store();
    Fill();
    m_list->setCurrentItem(m_list->topLevelItem(row));
}

void CDirectPrintersDialog::Remove(int row)
{
    if (row < 0 || row >= m_printers.size())
        return;
    m_printers.removeAt(row);
    Store();
    Fill();
}

void CDirectPrintersDialog::SendTestBytes(int row)
{
    if (row < 0 || row >= m_printers.size())
        return;
    // Test stays disabled until testEnded comes back.
    m_test->setEnabled(false);
    m_status->setText(tr("Sending the test bytes to %1...").arg(m_printers[row].name));
    // A printer that does not answer holds up only this thread.
    RunDetached([entry = m_printers[row], tokens = m_testBytes->text(), replies = m_replies] {
        const QString outcome = SendBytes(entry, tokens);
        // The outcome comes back through the channel, which calls the callback with the dialog;
        // the callback then emits testEnded.
        replies.Post([outcome](QObject* dialog) { emit static_cast<CDirectPrintersDialog*>(dialog)->testEnded(outcome); });
    });
}
