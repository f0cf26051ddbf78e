#include "peripherals/nome_porta.h"

#include <QDir>
#include <QFileInfo>

namespace korim {

#ifdef Q_OS_WIN

QString localizarPorta(const QString& nome) {
    return nome;
}

#else

namespace {
bool existe(const QString& caminho) {
    const QFileInfo f(caminho);
    return f.exists() || f.isSymLink();
}

// The entry of the folder named like `parte` without regard to case; empty when none is.
QString entradaSemCaixa(const QString& pasta, const QString& parte) {
    const QStringList entradas = QDir(pasta).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entradas) {
        if (e.compare(parte, Qt::CaseInsensitive) == 0)
            return e;
    }
    return QString();
}
} // namespace

QString localizarPorta(const QString& nome) {
    if (nome.trimmed().isEmpty())
        return nome;
    const QString caminho = nome.startsWith(u'/') ? nome : QStringLiteral("/dev/") + nome;
    if (existe(caminho))
        return caminho;

    QString atual = QStringLiteral("/");
    for (const QString& parte : caminho.split(u'/', Qt::SkipEmptyParts)) {
        QString proximo = atual + parte;
        if (!existe(proximo)) {
            const QString achada = entradaSemCaixa(atual, parte);
            if (achada.isEmpty())
                return nome;
            proximo = atual + achada;
        }
        atual = proximo + u'/';
    }
    atual.chop(1);
    return atual;
}

#endif

} // namespace korim
