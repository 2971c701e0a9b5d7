#pragma once
// Keeps controls locked to the edges of their parent while it is resized, as the
// form designer's locks do: locked to two opposite edges a control stretches,
// locked to one it keeps its distance from that edge, locked to none it stays.
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace ov {

class EdgeLocks {
public:
    // Records w's present geometry against its parent's present size (the
    // design state), replacing what was recorded for w before.
    void lock(QWidget* w, Qt::Edges edges);
    // Records w's present geometry and its parent's present size as the design
    // state again, keeping the edges w was locked to (a control moved by code
    // stays where it was put). A control never locked is left alone.
    void relock(QWidget* w);
    // The edges w is locked to (none when it was never locked).
    Qt::Edges edgesOf(const QWidget* w) const;
    // Places every recorded control for the parent's new size.
    void apply(const QSize& parentSize) const;

private:
    struct Entry {
        QPointer<QWidget> widget;
        Qt::Edges edges;
        QRect design;
        QSize parentDesign;
    };
    QList<Entry> m_entries;
};

}  // namespace ov
