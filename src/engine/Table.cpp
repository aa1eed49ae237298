// A table component's open and close: the stored table found in the
// database's folder and read, an index chosen for its order, the declared
// fields bound to the stored columns, and its readers told.
#include "Table.h"

#include "AsciiCase.h"
#include "Database.h"
#include "EngineError.h"
#include "NativePath.h"
#include "ParadoxError.h"
#include "OpenDiagnosis.h"

#include <algorithm>

namespace engine {

namespace {

// Splits at semicolons, trims spaces and drops empty parts: "A; B;;" gives A and B, and an empty
// string gives no names.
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
    // Closing comes first, while the sources are still attached, so that they hear of it.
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

// Gathers all an open needs in a separate Opened, leaving the store, index and fields held now as
// they are. A throw on the way therefore costs the table none of them; adopt takes the result on
// afterwards.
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
        opened.path = paradox::joinPath(folder, fileName);
        // Looked at before the read: a write that lands during the read then differs from this
        // look, and a later refresh can notice it. A look taken afterwards could hide that write.
        opened.look = lookAtFiles(opened.path);
        paradox::ReadOptions options = m_readOptions;
        m_guard.setInner(&opener);
        // The store is given the address of a member, which stays valid because the table cannot
        // be copied and m_guard, declared before m_store, is destroyed after it.
        options.opener = &m_guard;
        opened.store = paradox::ParadoxTable::open(opened.path, options);
        opened.indexes = paradox::discoverIndexes(opened.path, opened.store->header(), opener);
    } catch (const paradox::ParadoxError& e) {
        throw EngineError(e);
    }
    // The remaining steps need the header and indexes just read, and report their own failures as
    // EngineError, so they stand outside the translation above.
    opened.index = chooseIndex(*opened.store, opened.indexes);
    opened.bindings = bindFields(*opened.store, opened.indexes);
    opened.layout = layoutFor(*opened.store, opened.index);
    return opened;
}

// Swaps in the new store with its index, layout and fields, but reads no rows: the caller must
// read them next, as the keys and order still held belong to the previous store.
void Table::adopt(Opened opened)
{
    m_store = std::move(opened.store);
    m_storePath = std::move(opened.path);
    m_indexes = std::move(opened.indexes);
    m_index = std::move(opened.index);
    m_layout = std::move(opened.layout);
    makeFields(opened.bindings);
    m_mustReopen = false;
    m_lastLook = std::move(opened.look);
    m_quietRefreshes = 0;
}

void Table::open()
{
    m_owner.check(m_name.c_str());
    if (active())
        return;
    try {
        adopt(openStore());
        // The filter is cleared before readWhole, so that the rows are read unfiltered.
        m_filtered = false;
        m_filter.reset();
        m_filterText.clear();
        readWhole();
        m_cursor.first();
    } catch (...) {
        // A failure after adopt leaves m_store set, so the table must be closed again. Readers are
        // told only in that case; when openStore itself throws, the table never became active.
        close();
        throw;
    }
    // Sent last, when rows and cursor are in place for readers that respond by reading.
    notify(DataEvent::ActiveChanged);
}

void Table::close()
{
    // Noted before m_store goes, since active() depends on it; closing a closed table tells
    // nobody.
    const bool was = active();
    m_store.reset();
    // The table owns its fields, so pointers obtained from findField end here.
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
    m_lastLook.reset();
    if (was)
        notify(DataEvent::ActiveChanged);
}

// An index fits when its leading fields are the wanted names in the same order, letter case aside.
// An index with exactly those fields wins over a longer one wherever each is listed: for "A;B", an
// index on A, B is taken before one on A, B, C. Indexes that indexRefusal gives a reason against
// are passed over.
std::optional<paradox::IndexInfo> Table::chooseIndex(const paradox::ParadoxTable& store,
                                                     const std::vector<paradox::IndexInfo>& indexes) const
{
    const std::vector<std::string> wanted = splitNames(m_indexFieldNames);
    if (wanted.empty())
        return std::nullopt; // the primary key's order, or the records' own
    auto usable = [](const paradox::IndexInfo& ix) { return indexRefusal(ix).empty(); };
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
    // With no index both lists stay empty, and makeLayout orders by the primary key of a keyed
    // table, or else by record position.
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

// Finds each declared field's column by name and checks its type. The result runs parallel to
// m_defs, which makeFields relies on; the first field missing or of another family ends the open.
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
        // A memo's size comes from the stored width, not the declaration: a width of 240 gives
        // 230.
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
        // A copy, so that m_defs keeps the declared size for the next binding.
        FieldDef def = m_defs[i];
        def.size = bindings[i].size;
        // Filled in step with m_fields, so that a field's number in a parsed filter is also its
        // place there.
        m_filterFields.push_back({def.name, def.kind});
        m_fields.push_back(std::make_unique<Field>(*this, def, bindings[i].column, bindings[i].storedType));
    }
}

// The first match, ignoring ASCII letter case; null when there is none, as on a closed table,
// which has no fields.
Field* Table::findField(std::string_view name) const
{
    for (const auto& f : m_fields)
        if (text::equalsIgnoringAsciiCase(f->fieldName(), name))
            return f.get();
    return nullptr;
}

} // namespace engine
