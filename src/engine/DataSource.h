#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

class Table;

enum class DataEvent {
    ActiveChanged,  // the table opened or closed
    DataSetChanged, // its rows changed: a filter applied, a refresh, a move to the first row
    Scrolled,       // the current row moved
};

class DataLink {
public:
    virtual ~DataLink() = default;
    virtual void dataEvent(DataEvent event) = 0;
};

// Connects readers (a grid, lamp controls) to a table and passes on its
// notices. It owns nothing.
class DataSource {
public:
    explicit DataSource(std::string componentName) : m_name(std::move(componentName)) {}
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const std::string& name() const { return m_name; }
    void setDataSet(Table* table);
    Table* dataSet() const { return m_table; }

    void addLink(DataLink* link) { m_links.push_back(link); }
    void removeLink(DataLink* link) { m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end()); }
    void notify(DataEvent event);

    // While held, notices are kept instead of passed on (the table is being
    // read on another thread than its readers'); release() passes on what
    // was kept, each kind once, in the order ActiveChanged, DataSetChanged,
    // Scrolled.
    void hold() { m_held = true; }
    void release();

private:
    std::string m_name;
    Table* m_table = nullptr;
    std::vector<DataLink*> m_links;
    bool m_held = false;
    bool m_kept[3] = {false, false, false};
};

} // namespace engine
