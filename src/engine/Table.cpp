#include "Table.h"

#include "AsciiCase.h"
#include "Database.h"
#include "EngineError.h"
#include "ParadoxError.h"
#include "OpenDiagnosis.h"
#include "RecordFacts.h"
#include "TableShape.h"
#include "ValueText.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>

namespace engine {

namespace {

// Compares two keys of n bytes. memcmp may not be given a null pointer even
// for no bytes, and the keys of an order without key fields are no bytes in
// an empty vector, whose data() is null.
int compareKeys(const std::uint8_t* a, const std::uint8_t* b, std::size_t n)
{
    return n == 0 ? 0 : std::memcmp(a, b, n);
}

std::vector<std::string> splitNames(const std::string& names)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= names.size()) {
        const auto end = names.find(';', start);
        std::string part = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto b = part.find_first_not_of(' ');
        const auto e = part.find_last_not_of(' ');
        if (b != std::string::npos)
            out.push_back(part.substr(b, e - b + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

} // namespace

Table::Table(std::string componentName)
    : m_name(std::move(componentName))
{
}

Table::~Table()
{
    close();
    // Letting a source go detaches it from m_sources; walk the list taken out.
    std::vector<DataSource*> sources;
    sources.swap(m_sources);
    for (auto* source : sources)
        source->setDataSet(nullptr);
}

void Table::detach(DataSource* source)
{
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void Table::notify(DataEvent event)
{
    // A reader may detach while it is told; work on a copy.
    const auto sources = m_sources;
    for (auto* s : sources)
        s->notify(event);
}

Table::Opened Table::openStore()
{
    if (!m_database)
        throw EngineError(m_name + ": no database given");
    m_database->connect();
    const paradox::SourceOpener& opener = m_database->opener();
    const std::string& folder = m_database->folder();
    Opened opened;
    try {
        // The file's own name may differ in letter case from the one asked for.
        std::string fileName = m_tableName;
        for (const auto& n : opener.list(folder))
            if (text::equalsIgnoringAsciiCase(n, m_tableName)) {
                fileName = n;
                break;
            }
        opened.path = (std::filesystem::path(folder) / fileName).string();
        paradox::ReadOptions options = m_readOptions;
        m_guard.setInner(&opener);
        options.opener = &m_guard;
        opened.store = paradox::ParadoxTable::open(opened.path, options);
        opened.indexes = paradox::discoverIndexes(opened.path, opened.store->header(), opener);
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
    opened.index = chooseIndex(*opened.store, opened.indexes);
    opened.bindings = bindFields(*opened.store, opened.indexes);
    opened.layout = layoutFor(*opened.store, opened.index);
    return opened;
}

void Table::adopt(Opened opened)
{
    m_store = std::move(opened.store);
    m_storePath = std::move(opened.path);
    m_indexes = std::move(opened.indexes);
    m_index = std::move(opened.index);
    m_layout = std::move(opened.layout);
    makeFields(opened.bindings);
    m_mustReopen = false;
}

void Table::open()
{
    if (active())
        return;
    try {
        adopt(openStore());
        m_filtered = false;
        m_filter.reset();
        m_filterText.clear();
        readFacts();
        m_cursor.first();
    } catch (...) {
        close();
        throw;
    }
    notify(DataEvent::ActiveChanged);
}

void Table::close()
{
    const bool was = active();
    m_store.reset();
    m_fields.clear();
    m_indexes.clear();
    m_index.reset();
    m_keys.clear();
    m_passes.clear();
    m_identities.clear();
    m_order.clear();
    m_cursor = RowCursor{};
    m_paintRow = -1;
    m_mustReopen = false;
    if (was)
        notify(DataEvent::ActiveChanged);
}

std::optional<paradox::IndexInfo> Table::chooseIndex(const paradox::ParadoxTable& store,
                                                     const std::vector<paradox::IndexInfo>& indexes) const
{
    const std::vector<std::string> wanted = splitNames(m_indexFieldNames);
    if (wanted.empty())
        return std::nullopt; // the primary key's order, or the records' own
    auto usable = [](const paradox::IndexInfo& ix) {
        // Descending indexes are passed over, and so is one whose fields are unknown.
        return ix.problem.empty() && !ix.fields.empty() && !ix.descending
            && std::none_of(ix.descendingFields.begin(), ix.descendingFields.end(), [](bool d) { return d; });
    };
    auto startsWith = [&wanted](const paradox::IndexInfo& ix) {
        if (ix.fields.size() < wanted.size())
            return false;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (!text::equalsIgnoringAsciiCase(ix.fields[i], wanted[i]))
                return false;
        return true;
    };
    for (const auto& ix : indexes)
        if (usable(ix) && ix.fields.size() == wanted.size() && startsWith(ix))
            return ix;
    for (const auto& ix : indexes)
        if (usable(ix) && ix.fields.size() > wanted.size() && startsWith(ix))
            return ix;
    throw EngineError("No index for fields '" + m_indexFieldNames + "'")
        .withComponent(m_name)
        .withDetail(missingIndexDetail(store, indexes, wanted, m_database->opener()));
}

RowKeyLayout Table::layoutFor(const paradox::ParadoxTable& store, const std::optional<paradox::IndexInfo>& index) const
{
    std::vector<std::size_t> columns;
    std::vector<bool> descending;
    bool noCase = false;
    if (index) {
        for (const auto& f : index->fields)
            columns.push_back(static_cast<std::size_t>(store.fieldIndex(f)));
        descending = index->descendingFields;
        noCase = index->caseInsensitive;
    }
    return makeLayout(store, columns, descending, noCase);
}

std::vector<Table::Binding> Table::bindFields(const paradox::ParadoxTable& store,
                                              const std::vector<paradox::IndexInfo>& indexes) const
{
    std::vector<Binding> bindings;
    for (const FieldDef& def : m_defs) {
        const int column = store.fieldIndex(def.name);
        if (column < 0)
            throw EngineError("Field '" + def.name + "' not found")
                .withComponent(m_name)
                .withDetail(missingFieldDetail(store, indexes, def.name, m_database->opener()));
        const auto& stored = store.fields()[static_cast<std::size_t>(column)];
        if (!sameFamily(def.kind, stored.type))
            throw EngineError("Type mismatch for field '" + def.name + "', expecting: "
                              + std::string(declaredTypeName(def.kind)) + " actual: "
                              + std::string(storedTypeName(stored.type)))
                .withComponent(m_name);
        const int size = def.kind == DeclaredKind::Memo ? stored.width - 10 : def.size;
        bindings.push_back({static_cast<std::size_t>(column), stored.type, size});
    }
    return bindings;
}

void Table::makeFields(const std::vector<Binding>& bindings)
{
    // Fields that exist are bound anew in place: grids and lamps hold them.
    if (m_fields.size() == m_defs.size()) {
        for (std::size_t i = 0; i < bindings.size(); ++i)
            m_fields[i]->rebind(bindings[i].column, bindings[i].storedType, bindings[i].size);
        return;
    }
    m_fields.clear();
    m_filterFields.clear();
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        FieldDef def = m_defs[i];
        def.size = bindings[i].size;
        m_filterFields.push_back({def.name, def.kind});
        m_fields.push_back(std::make_unique<Field>(*this, def, bindings[i].column, bindings[i].storedType));
    }
}

Field* Table::findField(std::string_view name) const
{
    for (const auto& f : m_fields)
        if (text::equalsIgnoringAsciiCase(f->fieldName(), name))
            return f.get();
    return nullptr;
}

const FilterExpression* Table::activeFilter() const
{
    return m_filtered && m_filter ? &*m_filter : nullptr;
}

// The facts of every record, from one read of the store's accepted state.
// When the file moved on since that state was taken, the table is refreshed
// (which takes the facts of the new state as it reads it) and read again.
void Table::readFacts()
{
    // The refresh may open the table again (a restructure), which reads the
    // facts in turn; that inner read does not refresh again, so a writer
    // restructuring without pause cannot make the calls nest without end.
    const bool outer = !m_readingFacts;
    m_readingFacts = true;
    struct Done {
        Table& t;
        bool outer;
        ~Done() { if (outer) t.m_readingFacts = false; }
    } done{*this, outer};
    for (int attempt = 0;; ++attempt) {
        RecordFacts facts(*m_store, m_layout, m_fields, activeFilter());
        try {
            m_store->scan(facts);
            takeFacts(facts, nullptr);
            return;
        } catch (const paradox::StaleBlockError& e) {
            if (!outer || attempt + 1 >= std::max(1, m_readOptions.attempts))
                throw EngineError(e);
        } catch (const paradox::ParadoxError& e) {
            throw EngineError(e);
        }
        refresh();
    }
}

// Takes the facts of a new state and puts the records in order. With
// `onlyBlocks` (the records kept their places) only records of those blocks
// can have moved: they are taken out, sorted among themselves and merged back.
void Table::takeFacts(RecordFacts& facts, const std::vector<std::uint16_t>* onlyBlocks)
{
    m_keys.swap(facts.keys);
    m_passes.swap(facts.passes);
    m_identities.swap(facts.identities);
    const std::size_t n = m_passes.size();
    const std::size_t kb = m_layout.keyBytes();
    auto less = [this, kb](std::uint32_t a, std::uint32_t b) {
        return compareKeys(keyOf(a), keyOf(b), kb) < 0;
    };
    if (!onlyBlocks || m_order.size() != n) {
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), 0u);
        std::sort(m_order.begin(), m_order.end(), less);
        rebuildRows();
        return;
    }
    std::vector<std::uint8_t> touched(n, 0);
    std::vector<std::uint32_t> moved;
    for (std::size_t r = 0; r < n; ++r)
        if (std::binary_search(onlyBlocks->begin(), onlyBlocks->end(), m_store->blockOf(r))) {
            touched[r] = 1;
            moved.push_back(static_cast<std::uint32_t>(r));
        }
    if (!moved.empty()) {
        m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [&](std::uint32_t r) { return touched[r] != 0; }),
                      m_order.end());
        std::sort(moved.begin(), moved.end(), less);
        const auto middle = static_cast<std::ptrdiff_t>(m_order.size());
        m_order.insert(m_order.end(), moved.begin(), moved.end());
        std::inplace_merge(m_order.begin(), m_order.begin() + middle, m_order.end(), less);
    }
    rebuildRows();
}

void Table::rebuildRows()
{
    auto& rows = m_cursor.mutableRows();
    rows.clear();
    for (const std::uint32_t r : m_order)
        if (m_passes[r] != 0)
            rows.push_back(r);
}

std::vector<std::uint8_t> Table::identityOf(std::size_t record) const
{
    if (m_store->header().kind == paradox::FileKind::KeyedTable) {
        // The primary key sits behind the index fields in the row's key.
        std::size_t indexBytes = 0;
        for (const auto& f : m_index ? m_index->fields : std::vector<std::string>{})
            indexBytes += m_store->fields()[static_cast<std::size_t>(m_store->fieldIndex(f))].width;
        const std::uint8_t* k = keyOf(record);
        return {k + indexBytes, k + m_layout.orderBytes()};
    }
    // One without a key knows a record only by its bytes, kept as their digest.
    const std::uint64_t digest = m_identities.at(record);
    std::vector<std::uint8_t> identity(sizeof digest);
    std::memcpy(identity.data(), &digest, sizeof digest);
    return identity;
}

std::optional<Table::JobValues> Table::valuesOf(std::size_t record) const
{
    // A keyed table knows a job by its primary key; one without a key only by
    // its values, of which the declared ones that are not memos are taken.
    JobValues job;
    const auto& header = m_store->header();
    if (header.kind == paradox::FileKind::KeyedTable)
        for (std::size_t f = 0; f < header.keyFieldCount && f < header.fields.size(); ++f)
            job.fields.push_back(header.fields[f].name);
    else
        for (const auto& field : m_fields)
            if (field->kind() != DeclaredKind::Memo)
                job.fields.push_back(field->fieldName());
    try {
        for (const auto& name : job.fields)
            job.values.push_back(paradox::valueText(m_store->value(record, static_cast<std::size_t>(m_store->fieldIndex(name)))));
    } catch (const std::exception&) {
        return std::nullopt; // a value that cannot be read: the job is found by its place instead
    }
    return job;
}

int Table::findJob(const JobValues& job) const
{
    std::vector<int> columns;
    for (const auto& name : job.fields) {
        const int c = m_store->fieldIndex(name);
        if (c < 0)
            return -1;
        columns.push_back(c);
    }
    const auto& rows = m_cursor.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < columns.size() && same; ++k) {
            try {
                same = paradox::valueText(m_store->value(rows[i], static_cast<std::size_t>(columns[k]))) == job.values[k];
            } catch (const std::exception&) {
                same = false;
            }
        }
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

void Table::dropRows()
{
    m_keys.clear();
    m_passes.clear();
    m_identities.clear();
    m_order.clear();
    m_cursor.mutableRows().clear();
    m_cursor.reposition(-1, 0);
    m_mustReopen = true;
    notify(DataEvent::DataSetChanged);
}

void Table::reopen(const std::optional<JobValues>& job, int place)
{
    // Everything is found first; the table changes only once all of it binds,
    // so a failing open leaves the last good rows in place.
    Opened opened = openStore();
    const int oldPosition = m_cursor.current();
    adopt(std::move(opened));
    try {
        readFacts();
    } catch (...) {
        dropRows(); // half-built rows are not shown
        throw;
    }
    const int count = static_cast<int>(m_cursor.rows().size());
    int position = job ? findJob(*job) : -1;
    if (position < 0 && count > 0)
        position = std::clamp(oldPosition, 0, count - 1);
    m_cursor.reposition(position, place);
    notify(DataEvent::DataSetChanged);
}

int Table::positionAfterRefresh(const std::vector<std::uint8_t>& orderKey, const std::vector<std::uint8_t>& identity,
                                std::uint32_t currentRecord, bool hadCurrent, bool keyed, bool layoutChanged) const
{
    const std::size_t ob = m_layout.orderBytes();
    const auto& rows = m_cursor.rows();
    if (rows.empty())
        return -1;
    if (!hadCurrent)
        return 0;
    // A table in its records' own order has no order key (ob is 0).
    auto compare = [ob](const std::uint8_t* a, const std::uint8_t* b) { return compareKeys(a, b, ob); };
    // The same job if it still passes; else the next in order; else the previous.
    const auto at = std::lower_bound(rows.begin(), rows.end(), orderKey, [&](std::uint32_t r, const auto& key) {
        return compare(keyOf(r), key.data()) < 0;
    });
    for (auto it = at; it != rows.end() && compare(keyOf(*it), orderKey.data()) == 0; ++it)
        if (identityOf(*it) == identity)
            return static_cast<int>(it - rows.begin());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (identityOf(rows[i]) == identity)
            return static_cast<int>(i);
    // A table without a key knows its rows only by their bytes; when
    // the records stayed in their places, a job edited in place is the
    // one in the same place.
    if (!keyed && !layoutChanged) {
        const auto it = std::find(rows.begin(), rows.end(), currentRecord);
        if (it != rows.end())
            return static_cast<int>(it - rows.begin());
    }
    return at == rows.end() ? static_cast<int>(rows.size()) - 1 : static_cast<int>(at - rows.begin());
}

void Table::refresh()
{
    if (!active())
        throw EngineError(m_name + ": Cannot perform this operation on a closed dataset");
    const int place = m_cursor.placeInWindow();
    const bool hadCurrent = m_cursor.current() >= 0;
    std::uint32_t currentRecord = 0;
    std::optional<JobValues> job;
    if (hadCurrent) {
        currentRecord = m_cursor.rows()[static_cast<std::size_t>(m_cursor.current())];
        job = valuesOf(currentRecord);
    }
    if (m_mustReopen) {
        reopen(job, place);
        return;
    }

    const std::size_t ob = m_layout.orderBytes();
    std::vector<std::uint8_t> orderKey, identity;
    const bool keyed = m_store->header().kind == paradox::FileKind::KeyedTable;
    if (hadCurrent) {
        orderKey.assign(keyOf(currentRecord), keyOf(currentRecord) + ob);
        identity = identityOf(currentRecord);
    }

    paradox::RefreshResult result;
    RecordFacts facts(*m_store, m_layout, m_fields, activeFilter());
    try {
        const LayoutGuard::Watch watch(m_guard, m_storePath, m_store->header());
        result = m_store->refresh(&facts);
    } catch (const LayoutGuard::LayoutMoved&) {
        // The store has read nothing and holds the last good rows, which
        // stay should the new layout not bind.
        reopen(job, place);
        return;
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
    if (result.structureChanged) {
        // The new layout came between the guard's look and the store's read:
        // the store holds it already, so the rows held are void.
        try {
            reopen(job, place);
        } catch (...) {
            dropRows();
            throw;
        }
        return;
    }
    if (result.changed)
        takeFacts(facts, result.layoutChanged ? nullptr : &result.changedBlocks);
    m_cursor.reposition(positionAfterRefresh(orderKey, identity, currentRecord, hadCurrent,
                                             keyed, result.layoutChanged), place);
    // The records are read through the same layout, but the index chosen at
    // the open may be gone or changed: the table is opened again. Should that
    // fail, the rows just read stay, in the order they had.
    if (indexesChanged(m_storePath, m_database->opener(), m_store->header(), m_indexes)) {
        try {
            reopen(job, place);
        } catch (...) {
            notify(DataEvent::DataSetChanged);
            throw;
        }
        return;
    }
    notify(DataEvent::DataSetChanged);
}

void Table::setFilter(const std::string& text)
{
    if (!active()) {
        m_filterText = text;
        return;
    }
    // The same condition again selects the same rows: nothing to read, but
    // the cursor goes back to the first of them as after any filter change.
    if (m_filter && text == m_filterText) {
        if (m_filtered)
            first();
        return;
    }
    m_filter = FilterExpression::parse(text, m_filterFields);
    m_filterText = text;
    if (m_filtered) {
        readFacts();
        first();
    }
}

void Table::setFiltered(bool on)
{
    const bool was = m_filtered;
    m_filtered = on;
    if (!active())
        return;
    bool parsed = false;
    if (on && !m_filter && !m_filterText.empty()) {
        m_filter = FilterExpression::parse(m_filterText, m_filterFields);
        parsed = true;
    }
    // Switched to what it already was: the rows held are those rows.
    if (was == on && !parsed) {
        first();
        return;
    }
    readFacts();
    first();
}

void Table::first()
{
    m_cursor.first();
    notify(DataEvent::DataSetChanged);
}

void Table::last()
{
    m_cursor.last();
    notify(DataEvent::DataSetChanged);
}

int Table::moveBy(int n)
{
    const int moved = m_cursor.moveBy(n);
    if (moved != 0)
        notify(DataEvent::Scrolled);
    return moved;
}

void Table::moveTo(int position)
{
    const int before = m_cursor.current();
    m_cursor.moveTo(position);
    if (m_cursor.current() != before)
        notify(DataEvent::Scrolled);
}

void Table::setWindowSize(int rows)
{
    m_cursor.setWindowSize(rows);
}

void Table::readWindowRow(int k)
{
    m_paintRow = k;
}

std::optional<std::size_t> Table::readRecord() const
{
    if (!active() || m_cursor.empty())
        return std::nullopt;
    if (m_paintRow >= 0) {
        const int p = m_cursor.windowTop() + m_paintRow;
        if (m_paintRow >= m_cursor.windowCount())
            return std::nullopt; // a row with no job behind it
        return m_cursor.rows()[static_cast<std::size_t>(p)];
    }
    return m_cursor.rows()[static_cast<std::size_t>(m_cursor.current())];
}

bool Table::locate(std::string_view fieldName, const std::string& value)
{
    const Field* field = findField(fieldName);
    if (!field)
        throw EngineError("Field '" + std::string(fieldName) + "' not found");
    // The look-up works on the rows as the last open or refresh read them; a
    // caller that wants what was written since refreshes first, once for
    // all the look-ups it makes together.
    const auto& rows = m_cursor.rows();
    const auto& header = m_store->header();
    std::vector<std::uint32_t> order;
    if (header.kind == paradox::FileKind::KeyedTable && !m_index && field->column() == 0) {
        // The primary key's order is the records' own order in a keyed table.
        order.assign(rows.begin(), rows.end());
        std::sort(order.begin(), order.end());
    } else {
        const paradox::IndexInfo* other = nullptr;
        for (const auto& ix : m_indexes)
            if (!ix.primary && ix.problem.empty() && !ix.caseInsensitive && !ix.fields.empty()
                && text::equalsIgnoringAsciiCase(ix.fields.front(), field->fieldName())) {
                other = &ix;
                break;
            }
        if (other) {
            std::vector<std::size_t> columns;
            for (const auto& f : other->fields)
                columns.push_back(static_cast<std::size_t>(m_store->fieldIndex(f)));
            const RowKeyLayout layout = makeLayout(*m_store, columns, other->descendingFields, false);
            std::vector<std::uint8_t> keys(m_store->recordCount() * layout.keyBytes());
            for (const auto r : rows)
                layout.build(m_store->record(r), r, keys.data() + r * layout.keyBytes());
            order.assign(rows.begin(), rows.end());
            std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
                return compareKeys(keys.data() + a * layout.keyBytes(), keys.data() + b * layout.keyBytes(),
                                   layout.keyBytes()) < 0;
            });
        } else {
            order.assign(rows.begin(), rows.end());
        }
    }
    try {
        for (const auto r : order) {
            if (paradox::valueText(m_store->value(r, field->column())) != value)
                continue;
            const auto it = std::find(rows.begin(), rows.end(), r);
            moveTo(static_cast<int>(it - rows.begin()));
            return true;
        }
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
    return false;
}

} // namespace engine
