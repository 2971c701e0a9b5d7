/*
 * Places each locked control from its recorded design geometry and its parent's design size alone,
 * so repeated resizes never build up drift.
 */
#include "controls/EdgeLocks.h"

namespace ov {

namespace {
// One axis: start and length of the control for the parent's new length.
void along(bool lockStart, bool lockEnd, int start, int length, int designParent, int parent,
           int* outStart, int* outLength) {
    // For example, with a design parent of 240, start 10 and length 100, the gap is 130. Locked at
    // both ends, a parent of 300 gives length 160. Locked at the end only, it gives start
    // 300-130-100 = 70.
    const int endGap = designParent - (start + length);
    *outStart = start;
    *outLength = length;
    if (lockStart && lockEnd) {
        *outLength = qMax(0, parent - start - endGap);
    } else if (lockEnd) {
        *outStart = parent - endGap - length;
    }
}
}  // namespace

void EdgeLocks::lock(QWidget* w, Qt::Edges edges) {
    if (!w || !w->parentWidget()) return;
    // Locking again replaces the earlier entry, so no control is placed twice.
    m_entries.removeIf([w](const Entry& e) { return e.widget == w; });
    m_entries.append({w, edges, w->geometry(), w->parentWidget()->size()});
}

void EdgeLocks::relock(QWidget* w) {
    for (Entry& e : m_entries) {
        if (e.widget != w || !w->parentWidget()) continue;
        e.design = w->geometry();
        e.parentDesign = w->parentWidget()->size();
    }
}

Qt::Edges EdgeLocks::edgesOf(const QWidget* w) const {
    for (const Entry& e : m_entries)
        if (e.widget == w) return e.edges;
    return {};
}

void EdgeLocks::apply(const QSize& parentSize) const {
    for (const Entry& e : m_entries) {
        // The entry of a destroyed control stays in the list but is skipped.
        if (!e.widget) continue;
        int x, w, y, h;
        along(e.edges & Qt::LeftEdge, e.edges & Qt::RightEdge, e.design.x(), e.design.width(),
              e.parentDesign.width(), parentSize.width(), &x, &w);
        along(e.edges & Qt::TopEdge, e.edges & Qt::BottomEdge, e.design.y(), e.design.height(),
              e.parentDesign.height(), parentSize.height(), &y, &h);
        e.widget->setGeometry(x, y, w, h);
    }
}

}  // namespace ov
