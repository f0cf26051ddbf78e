#pragma once

#include "admin/campos_admin.h"

#include <QSqlDatabase>
#include <functional>

namespace korim::admin {

// The company's row of korim_pec.parametros: the columns the station reads.
const QList<Campo>& camposEmpresa();
// The system's one row of korim.config_korim (all companies): the entries the station reads.
const QList<Campo>& camposSistema();

// The company's station parameters, read and set on one database.
class ParametrosEmpresa {
public:
    using Relato = std::function<void(const QString&)>;
    ParametrosEmpresa(QSqlDatabase db, Relato relato);

    // Every field with its value and meaning, one a line. Raises ErroRecusa for a company without
    // its row (saying how to add it).
    QStringList mostrar(qint32 empresa) const;
    // Sets the fields (of the company's row and of the system's row) in one transaction, creating
    // either row when missing; the columns not given keep their value, or the schema's default on a
    // new row. `atribuicoes` come from interpretarAtribuicoes over camposDefinir().
    void definir(qint32 empresa, const QList<Atribuicao>& atribuicoes) const;

    // The fields `definir` takes: the company's, then the system's.
    static const QList<Campo>& camposDefinir();

private:
    QSqlDatabase db_;
    Relato relato_;
};

} // namespace korim::admin
