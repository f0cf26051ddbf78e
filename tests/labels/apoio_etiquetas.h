#pragma once

#include "tests/support/banco_teste.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace korim::teste {

// A field of a field-based layout as the tests write it.
struct CampoTeste {
    QString tipo;
    QString conteudo;
    int tamanho;
    QString formato = QString();
};

// Database with the main connection, a folder for file ports and helpers to write label layouts.
class TesteEtiquetas : public TesteComBanco {
protected:
    QTemporaryDir pasta;

    QString porta(const QString& nome) const { return pasta.filePath(nome); }
    static QByteArray ler(const QString& caminho);

    void layoutZpl(int id, const QString& sql, const QString& modelo203, const QString& modelo300 = QString(),
                   const QString& modelo600 = QString(), int novoLayout = 1, int ativo = 1) const;
    // Records numbered 1, 2, ... in the order given.
    void layoutCampos(int id, const QString& sql, const QList<QList<CampoTeste>>& registros,
                      int ativo = 1) const;
    // The station's printer resolution; a null text leaves the station without a row.
    void resolucao(const QString& codigo) const;
    bool layoutUsado(int id) const;
    void limparUso() const;
};

// SQL literal for admin statements; null for a null QString.
QString lit(const QString& texto);

} // namespace korim::teste
