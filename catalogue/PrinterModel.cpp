/*
 * Defines the chosen model and the model list, plus an ordered column map whose lookups scan the
 * entries in turn, comparing names without regard to case.
 */
#include "catalogue/PrinterModel.h"

namespace UtilityMod {

PrinterModelRef model;
PrinterModelList printerModels;

bool ColumnValues::contains(const QString& column) const {
    for (const auto& it : m_items)
        if (it.first.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString ColumnValues::value(const QString& column, const QString& fallback) const {
    for (const auto& it : m_items)
        if (it.first.compare(column, Qt::CaseInsensitive) == 0) return it.second;
    return fallback;
}

// An update keeps the entry's place and first spelling of the name; only unseen names append, so
// keys() keeps first-insert order.
void ColumnValues::insert(const QString& column, const QString& value) {
    for (auto& it : m_items) {
        if (it.first.compare(column, Qt::CaseInsensitive) == 0) {
            it.second = value;
            return;
        }
    }
    m_items.append({column, value});
}

QStringList ColumnValues::keys() const {
    QStringList out;
    for (const auto& it : m_items) out << it.first;
    return out;
}

}  // namespace UtilityMod
