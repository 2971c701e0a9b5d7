#include "ppd/Template.h"

#include <QFile>

#include "core/AppState.h"

namespace _x_zpl {

namespace {

struct Cache {
    bool loaded = false;
    QByteArray bytes;
    QString text;
    QString path;  // empty: the resources folder's template
};

Cache& cache() {
    static Cache c;
    return c;
}

void load() {
    Cache& c = cache();
    if (c.loaded) return;
    // Marked first, so a failed read is not tried again during the run.
    c.loaded = true;
    QFile file(templatePath());
    if (!file.open(QIODevice::ReadOnly)) return;
    c.bytes = file.readAll();
    file.close();
    c.text = QString::fromUtf8(c.bytes);
}

}  // namespace

QString templatePath() {
    const Cache& c = cache();
    if (!c.path.isEmpty()) return c.path;
    return UtilityMod::reasourcesLoc() + QStringLiteral("/zpl.ppd");
}

void setTemplatePath(const QString& path) {
    Cache& c = cache();
    c = Cache{};
    c.path = path;
}

QString zpl() {
    load();
    return cache().text;
}

QByteArray zplBytes() {
    load();
    return cache().bytes;
}

}  // namespace _x_zpl
