/*
 * Holds a list of fields with flags and builds from it the text of a parameterised UPDATE, where
 * the flags choose which fields go to SET and which to WHERE.
 */
#include "framework/campos_provedor.h"

#include "module/dialeto.h"
#include "module/erro.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace korim {

CamposProvedor::CamposProvedor(const QStringList& nomes) {
    for (const QString& n : nomes)
        campos_.append(CampoProvedor{n});
}

CamposProvedor CamposProvedor::deRegistro(const QSqlRecord& registro) {
    CamposProvedor r;
    for (int i = 0; i < registro.count(); ++i)
        r.campos_.append(CampoProvedor{registro.fieldName(i)});
    return r;
}

// The search ignores case and the first match wins. An unknown name throws Erro, so the reference
// returned is to a real field.
CampoProvedor& CamposProvedor::campo(const QString& nome) {
    for (CampoProvedor& c : campos_)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    throw Erro(QStringLiteral("Campo '%1' não encontrado").arg(nome));
}

// Casting const away lets both versions share one search, which changes nothing; the result goes
// out as const.
const CampoProvedor& CamposProvedor::campo(const QString& nome) const {
    return const_cast<CamposProvedor*>(this)->campo(nome);
}

QString CamposProvedor::comandoUpdate(const QString& tabela) const {
    QStringList sets;
    QStringList wheres;
    for (const CampoProvedor& c : campos_) {
        // Characters not allowed in a parameter name become underscores: PRECO-KG gives :PRECO_KG
        // in SET and :OLD_PRECO_KG in WHERE. The prefix lets one field carry its new and its old
        // value in the same command.
        const QString parametro =
            QString(c.nome).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
        if (c.flags.testFlag(FlagProvedor::pfInUpdate))
            sets << identificadorSql(c.nome) + QStringLiteral(" = :") + parametro;
        if (c.flags.testFlag(FlagProvedor::pfInWhere))
            wheres << identificadorSql(c.nome) + QStringLiteral(" = :OLD_") + parametro;
    }
    QString sql =
        QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!wheres.isEmpty())
        sql += QStringLiteral(" WHERE ") + wheres.join(QStringLiteral(" AND "));
    return sql;
}

} // namespace korim
