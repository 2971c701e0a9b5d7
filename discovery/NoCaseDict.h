#pragma once
// A dictionary from text keys to values whose keys compare without regard to
// letter case. It keeps the order in which keys were first added; a value stored
// again under a present key takes the old entry's place (and the new key's
// spelling).
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ov {

template <class V>
class NoCaseDict {
public:
    bool HasKey(const QString& key) const { return m_index.contains(fold(key)); }
    // The value under key; a default-made value when there is none.
    V Value(const QString& key) const {
        const auto it = m_index.constFind(fold(key));
        return it == m_index.cend() ? V() : m_items.at(*it).second;
    }
    void setValue(const QString& key, const V& value) {
        const QString k = fold(key);
        const auto it = m_index.constFind(k);
        if (it != m_index.cend()) {
            m_items[*it] = {key, value};
            return;
        }
        m_index.insert(k, int(m_items.size()));
        m_items.append({key, value});
    }
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    QString Key(int i) const { return i >= 0 && i < Count() ? m_items.at(i).first : QString(); }
    V ValueAt(int i) const { return i >= 0 && i < Count() ? m_items.at(i).second : V(); }
    QStringList keys() const {
        QStringList out;
        for (const auto& e : m_items) out << e.first;
        return out;
    }
    QList<V> values() const {
        QList<V> out;
        for (const auto& e : m_items) out << e.second;
        return out;
    }
    void clear() {
        m_items.clear();
        m_index.clear();
    }

private:
    static QString fold(const QString& k) { return k.toCaseFolded(); }
    QList<QPair<QString, V>> m_items;
    QHash<QString, int> m_index;
};

}  // namespace ov
