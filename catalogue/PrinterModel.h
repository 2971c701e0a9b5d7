#pragma once
// One model of the printer-model catalogue, and the chosen model.
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace UtilityMod {

// The catalogue columns of one row, by column name (names compare without regard
// to case), in the catalogue's column order. Every value is text (NULL: empty).
class ColumnValues {
public:
    bool contains(const QString& column) const;
    // The column's text; empty when there is no such column.
    QString value(const QString& column, const QString& fallback = QString()) const;
    void insert(const QString& column, const QString& value);  // replaces or appends
    QStringList keys() const;
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    QList<QPair<QString, QString>> m_items;
};

class PrinterModel {
public:
    PrinterModel() = default;
    explicit PrinterModel(const QString& name) : Model(name) {}

    QString Model;             // its name
    QString language;          // default printer language, lower case; empty in generic models
    QString Notes;             // the row's notes (the two-version text asks for a language test)
    QString SelectNotes;       // the row's selectnotes, shown when the model is chosen
    QStringList TryLanguages;  // the other printer languages to try, in order
    ColumnValues options;      // every catalogue column of its row
};

using PrinterModelRef = std::shared_ptr<PrinterModel>;
using PrinterModelList = QList<PrinterModelRef>;

// The chosen catalogue model (null until one is chosen).
extern PrinterModelRef model;
// The models offered for the edition's make, rebuilt by every catalogue read.
extern PrinterModelList printerModels;

}  // namespace UtilityMod

// Rows of model menus carry the shared model.
Q_DECLARE_METATYPE(UtilityMod::PrinterModelRef)
