#pragma once
// Queue<E>: an ordered list of fixed-layout entries with one entry buffer.
//
// The buffer is where an entry is read to, changed and written back from: get(n)
// reads entry n (1-based), get({fields}) reads the first entry whose listed fields
// (field numbers, 1-based, as E numbers them) equal the buffer's, put() writes the
// buffer back over the entry last read, add() appends the buffer, remove() deletes
// the entry last read.  A failed get leaves the buffer and the position as they
// were and returns EntryNotFound.  Text fields compare with trailing blanks ignored
// (the Text<N> type does that).
//
// E provides: static bool sameField(int field, const E &a, const E &b) and a
// default-constructed state that is the cleared buffer.
#include <QString>
#include <initializer_list>
#include <vector>

namespace dorvel::store {

constexpr int EntryNotFound = 30;

template <class E> class Queue {
  public:
    E buffer;

    void clearBuffer() { buffer = E(); }
    void add() { m_entries.push_back(buffer); }
    // Appends and makes the new entry the one last read.
    void addAndPoint()
    {
        m_entries.push_back(buffer);
        m_pointer = int(m_entries.size());
    }

    int get(int position)
    {
        if (position < 1 || position > int(m_entries.size()))
            return fail();
        m_pointer = position;
        buffer = m_entries[size_t(position - 1)];
        return ok();
    }

    int get(std::initializer_list<int> fields)
    {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            bool all = true;
            for (int f : fields)
                if (!E::sameField(f, m_entries[i], buffer)) {
                    all = false;
                    break;
                }
            if (all) {
                m_pointer = int(i) + 1;
                buffer = m_entries[i];
                return ok();
            }
        }
        return fail();
    }

    int put()
    {
        if (m_pointer < 1 || m_pointer > int(m_entries.size()))
            return fail();
        m_entries[size_t(m_pointer - 1)] = buffer;
        return ok();
    }

    int remove()
    {
        if (m_pointer < 1 || m_pointer > int(m_entries.size()))
            return fail();
        m_entries.erase(m_entries.begin() + (m_pointer - 1));
        m_pointer = 0;
        return ok();
    }

    int records() const { return int(m_entries.size()); }
    int pointer() const { return m_pointer; }
    void free()
    {
        m_entries.clear();
        m_pointer = 0;
    }
    // The entry at a position without touching the buffer (1-based).
    const E &at(int position) const { return m_entries[size_t(position - 1)]; }

    int errorCode() const { return m_error; }
    QString errorText() const { return m_error ? QStringLiteral("entry not found") : QString(); }

  private:
    int ok() { return m_error = 0; }
    int fail() { return m_error = EntryNotFound; }
    std::vector<E> m_entries;
    int m_pointer = 0;
    int m_error = 0;
};

} // namespace dorvel::store
