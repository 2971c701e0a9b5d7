#include "ppd/Template.h"

#include <QFile>

#include "core/AppState.h"

namespace {

// One template file of the resources folder, read at most once.
struct Cache {
    explicit Cache(const QString& name) : fileName(name) {}
    QString fileName;
    bool loaded = false;
    QByteArray bytes;
    QString text;
    QString path;  // empty: the resources folder's file
    int reads = 0;

    QString where() const {
        if (!path.isEmpty()) return path;
        return UtilityMod::reasourcesLoc() + QLatin1Char('/') + fileName;
    }
    void reset(const QString& newPath) {
        loaded = false;
        bytes.clear();
        text.clear();
        path = newPath;
        reads = 0;
    }
    void load() {
        if (loaded) return;
        // Marked first, so a failed read is not tried again during the run.
        loaded = true;
        ++reads;
        QFile file(where());
        if (!file.open(QIODevice::ReadOnly)) return;
        bytes = file.readAll();
        file.close();
        text = QString::fromUtf8(bytes);
    }
};

Cache& zplCache() {
    static Cache c(QStringLiteral("zpl.ppd"));
    return c;
}

Cache& pdfCache() {
    static Cache c(QStringLiteral("pdf.ppd"));
    return c;
}

}  // namespace

namespace _x_zpl {

QString templatePath() {
    return zplCache().where();
}

void setTemplatePath(const QString& path) {
    zplCache().reset(path);
}

QString zpl() {
    zplCache().load();
    return zplCache().text;
}

QByteArray zplBytes() {
    zplCache().load();
    return zplCache().bytes;
}

}  // namespace _x_zpl

namespace _x_pdf {

QString templatePath() {
    return pdfCache().where();
}

void setTemplatePath(const QString& path) {
    pdfCache().reset(path);
}

QString pdf() {
    pdfCache().load();
    return pdfCache().text;
}

QByteArray pdfBytes() {
    pdfCache().load();
    return pdfCache().bytes;
}

int reads() {
    return pdfCache().reads;
}

}  // namespace _x_pdf
