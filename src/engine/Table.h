#pragma once

#include "DataSource.h"
#include "Field.h"
#include "FieldDef.h"
#include "FilterExpression.h"
#include "IndexCatalog.h"
#include "LayoutGuard.h"
#include "OwningThread.h"
#include "ParadoxTable.h"
#include "RowCursor.h"
#include "RowKey.h"
#include "TableFamily.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Database;
class RecordFacts;

// A table component: one stored table opened through a database, its
// declared fields bound by name, its rows in the order of a chosen index,
// under an optional filter, with a current row and a window of rows. It reads
// only; nothing here can change the store.
//
// One thread uses it: the first that opens or reads it (the board's thread
// that reads the data), which the checked builds assert (OwningThread). The
// program lets go of it on another thread only once that one has ended.
class Table {
public:
    explicit Table(std::string componentName);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& name() const { return m_name; }
    void setDatabase(Database* database) { m_database = database; }
    void setTableName(std::string name) { m_tableName = std::move(name); }
    void setIndexFieldNames(std::string names) { m_indexFieldNames = std::move(names); }
    void setFieldDefs(std::vector<FieldDef> defs) { m_defs = std::move(defs); }
    void setControlType(std::vector<std::string> entries) { m_controlType = std::move(entries); }
    void setReadOptions(paradox::ReadOptions options) { m_readOptions = std::move(options); }
    const std::string& tableName() const { return m_tableName; }
    const std::vector<std::string>& controlType() const { return m_controlType; }

    // Opens the stored table, chooses the index, binds the fields and sets
    // the table before its first row. Throws EngineError; failing, it stays closed.
    void open();
    void close();
    bool active() const { return m_store != nullptr; }

    const std::vector<std::unique_ptr<Field>>& fields() const { return m_fields; }
    Field* findField(std::string_view name) const;
    // The chosen index: its name and key fields (empty for none).
    const paradox::IndexInfo* index() const { return m_index ? &*m_index : nullptr; }

    void setFilter(const std::string& text);
    const std::string& filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // Reads the store again; keeps the current job, or the next passing one,
    // or the previous. When the table's layout or its index files changed, it
    // is opened again as open() does (binding, index, filter) and the same job
    // stays current. Throws EngineError; the table then keeps its last rows.
    //
    // A refresh first looks at what a write moves (the headers and sizes of
    // the table's files, see paradox::lookAtFamily) and reads the table
    // whole only when that moved since the look before the last whole read,
    // when a read since met a block the file no longer holds, and otherwise
    // at every Nth refresh (the alias's FullReadEvery, 1: every refresh). A
    // refresh that does not read keeps the rows as the last one would have
    // found them unchanged.
    void refresh();
    // Whether the last refresh read the table whole.
    bool lastRefreshRead() const { return m_lastRefreshRead; }
    // How many times a refresh has opened the table again: its layout or
    // its index files had changed.
    int reopens() const { return m_reopens; }

    int recordCount() const { return m_cursor.count(); }
    bool isEmpty() const { return m_cursor.empty(); }
    int recNo() const { return m_cursor.current(); }
    bool bof() const { return m_cursor.bof(); }
    bool eof() const { return m_cursor.eof(); }
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int n);
    void moveTo(int position);

    // The window of rows a grid shows at once.
    void setWindowSize(int rows);
    int windowSize() const { return m_cursor.windowSize(); }
    int windowTop() const { return m_cursor.windowTop(); }
    int windowCount() const { return m_cursor.windowCount(); }
    int placeInWindow() const { return m_cursor.placeInWindow(); }
    const RowPlace& rowPlace() const { return m_cursor.place(); }
    // Makes `position` current with the window from `top`, clamped as
    // RowPlace::place does (a grid's view that the user moved).
    void place(int position, int top);
    // Makes the row at list position p the row that fields read (while a
    // picture of the rows is made): a position past the end reads as a row
    // with no job behind it; -1 gives the current row back.
    void readRowAt(int position);

    // Finds the first row whose field equals value exactly (whole value,
    // letter case counting), in the first of these orders the table allows:
    // its primary key, another case-sensitive index that begins with the
    // field, its own order. Found: it becomes current. Not found: nothing moves.
    // It searches the rows as the last open or refresh read them and reads
    // nothing from the store's files itself.
    bool locate(std::string_view fieldName, const std::string& value);

    // The stored record fields read now, if any.
    std::optional<std::size_t> readRecord() const;
    const paradox::ParadoxTable* store() const { return m_store.get(); }

    void attach(DataSource* source) { m_sources.push_back(source); }
    void detach(DataSource* source);

private:
    // One declared field's place in the stored table.
    struct Binding {
        std::size_t column;
        paradox::FieldType storedType;
        int size;
    };
    // Everything an open finds, before the table takes it on.
    struct Opened {
        std::unique_ptr<paradox::ParadoxTable> store;
        std::string path;
        std::vector<paradox::IndexInfo> indexes;
        std::optional<paradox::IndexInfo> index;
        RowKeyLayout layout;
        std::vector<Binding> bindings;
        std::optional<paradox::FamilyLook> look; // taken before the store read
    };
    // The current job as values, so that it can be found again in another layout.
    struct JobValues {
        std::vector<std::string> fields;
        std::vector<std::string> values;
    };

    void notify(DataEvent event);
    Opened openStore();
    void adopt(Opened opened);
    std::optional<paradox::IndexInfo> chooseIndex(const paradox::ParadoxTable& store,
                                                  const std::vector<paradox::IndexInfo>& indexes) const;
    RowKeyLayout layoutFor(const paradox::ParadoxTable& store, const std::optional<paradox::IndexInfo>& index) const;
    std::vector<Binding> bindFields(const paradox::ParadoxTable& store,
                                    const std::vector<paradox::IndexInfo>& indexes) const;
    void makeFields(const std::vector<Binding>& bindings);
    // A read of the rows of a table just opened again: readWhole, or readOnce.
    using RowsRead = void (Table::*)();
    void reopen(const std::optional<JobValues>& job, int place, RowsRead readRows);
    std::optional<JobValues> valuesOf(std::size_t record) const;
    int findJob(const JobValues& job) const;
    void forgetRows();
    void dropRows();
    std::optional<paradox::FamilyLook> lookAtFiles(const std::string& path) const;
    bool quietSinceLastRead(const std::optional<paradox::FamilyLook>& look);
    int positionAfterRefresh(const std::vector<std::uint8_t>& orderKey, const std::vector<std::uint8_t>& identity,
                             std::uint32_t currentRecord, bool hadCurrent, bool keyed, bool layoutChanged) const;
    void refreshRows(RowsRead readRows);
    const FilterExpression* activeFilter() const;
    bool readAccepted(bool lastTry);
    void readOnce();
    void readWhole();
    void takeFacts(RecordFacts& facts, const std::vector<std::uint16_t>* onlyBlocks);
    void rebuildRows();
    std::vector<std::uint8_t> identityOf(std::size_t record) const;
    const std::uint8_t* keyOf(std::size_t record) const { return m_keys.data() + record * m_layout.keyBytes(); }

    std::string m_name;
    Database* m_database = nullptr;
    std::string m_tableName;
    std::string m_indexFieldNames;
    std::vector<FieldDef> m_defs;
    std::vector<std::string> m_controlType;
    paradox::ReadOptions m_readOptions;

    // What the store reads through: the database's opener, behind the check
    // that a refresh does not read a new layout into the rows held.
    LayoutGuard m_guard;
    std::unique_ptr<paradox::ParadoxTable> m_store;
    std::string m_storePath;
    std::vector<paradox::IndexInfo> m_indexes;
    std::optional<paradox::IndexInfo> m_index;
    std::vector<std::unique_ptr<Field>> m_fields;

    std::string m_filterText;
    std::optional<FilterExpression> m_filter;
    std::vector<FilterField> m_filterFields;
    bool m_filtered = false;

    RowKeyLayout m_layout;
    std::vector<std::uint8_t> m_keys;      // one key per stored record
    std::vector<std::uint8_t> m_passes;    // per stored record: 1 when it passes the filter
    std::vector<std::uint64_t> m_identities; // per stored record of a keyless table: its bytes' digest
    std::vector<std::uint32_t> m_order;    // every record, in index order
    RowCursor m_cursor;                    // the rows that pass, with current and window
    int m_paintRow = -1;
    // The store took a new layout that the table could not be bound to: its
    // rows are gone and every refresh opens the table again until one binds.
    bool m_mustReopen = false;
    int m_reopens = 0;
    // The look at the files taken before the last whole read, and the
    // refreshes since that did not read.
    std::optional<paradox::FamilyLook> m_lastLook;
    int m_quietRefreshes = 0;
    bool m_lastRefreshRead = false;

    std::vector<DataSource*> m_sources;
    OwningThread m_owner;
};

} // namespace engine
