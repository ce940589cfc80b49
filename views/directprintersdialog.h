#pragma once

#include "platform/detachedcall.h"
#include "platform/directprinters.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Direct Printers": the printers the user reaches without a print server, each a name and an
// address. Entries are added, edited, tested and removed here and stored at once; "Send Test
// Bytes" sends the test bytes alone, as one document, on a thread of its own.
class CDirectPrintersDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDirectPrintersDialog(QWidget* parent = nullptr);
    ~CDirectPrintersDialog() override;

    QTreeWidget* List() const { return m_list; }
    // The printers the network announces, and what is said of the search.
    QTreeWidget* Found() const { return m_found; }
    QLabel* FoundNote() const { return m_foundNote; }
    QLineEdit* TestBytes() const { return m_testBytes; }
    QLabel* Status() const { return m_status; }
    bool Changed() const { return m_changed; }

    // Asks for a name and an address (filled with `entry`), checked before the dialog closes;
    // nothing when cancelled. `others`: names already taken.
    static std::optional<NamedPrinter> AskEntry(QWidget* parent, const QString& title, const NamedPrinter& entry,
                                                const QStringList& others);
    // Why an entry cannot be stored (empty: it can).
    static QString EntryProblem(const NamedPrinter& entry, const QStringList& others);

    void Add(const NamedPrinter& entry);
    void Replace(int row, const NamedPrinter& entry);
    void Remove(int row);
    void SendTestBytes(int row);

signals:
    void testEnded(const QString& text);

private:
    void Fill();
    void Store();
    void UpdateButtons();
    QStringList NamesBut(int row) const;

    QList<NamedPrinter> m_printers;
    QTreeWidget* m_list;
    QTreeWidget* m_found;
    QLabel* m_foundNote;
    QLineEdit* m_testBytes;
    QLabel* m_status;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPushButton* m_test;
    bool m_changed = false;
    ReplyChannel m_replies{this};
};
