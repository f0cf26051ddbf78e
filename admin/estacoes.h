#pragma once

#include "admin/campos_admin.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

namespace korim::admin {

// A workstation's row of korim_pcp.parametro_balanca: the columns the station reads (its readers
// and the workstation's switches).
const QList<Campo>& camposEstacao();

// The workstation's name as the station computes it (upper case). Raises ErroValor for an empty
// name, one longer than the column or with blanks or control characters.
QString nomeEstacao(const QString& texto);

// The workstations of one database, keyed by name and company.
class Estacoes {
public:
    using Relato = std::function<void(const QString&)>;
    Estacoes(QSqlDatabase db, Relato relato);

    // One line a workstation with its main fields, by company and name.
    QStringList listar(std::optional<qint32> empresa) const;
    // Raise ErroRecusa for a workstation already there (adicionar) or missing (alterar, remover),
    // naming it; each one transaction.
    void adicionar(const QString& nome, qint32 empresa, const QList<Atribuicao>& atribuicoes) const;
    void alterar(const QString& nome, qint32 empresa, const QList<Atribuicao>& atribuicoes) const;
    void remover(const QString& nome, qint32 empresa) const;

private:
    bool existe(const QString& nome, qint32 empresa) const;

    QSqlDatabase db_;
    Relato relato_;
};

} // namespace korim::admin
