#pragma once

#include "module/consulta.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace korim {

class TGlobal_Library;
class Dialeto;

// One-row reads and the IN-list work table, each on a temporary query of the main connection.
QString HexParaTexto(const QByteArray& hex);
QVariant BuscaValor(TGlobal_Library& db, const QString& tabela, const QString& colunas,
                    const QString& colunaChave, const QVariant& valorChave, const QString& condicao);
QVariant LeConfiguracao(TGlobal_Library& db, const QString& coluna);
QVariant EmpresaAtual(TGlobal_Library& db);
double ProximoSequencial(TGlobal_Library& db, const QString& sequencia);
QDateTime DataServidor(TGlobal_Library& db);
void LimpaClausulaIn(TGlobal_Library& db, int chave);
void InsereClausulaIn(TGlobal_Library& db, int chave, const QVariant& valor);

// The IN-list work table on statements kept for the owner's life, for lists filled on every read.
class ClausulaIn {
public:
    ClausulaIn(const QSqlDatabase& db, const Dialeto& dialeto);
    void limpa(int chave);
    // Every value in one statement (nothing runs for an empty list); numbers only.
    void insereNumeros(int chave, const QList<QVariant>& valores);

private:
    Consulta limpa_;
    Consulta insere_;
};

// Statement texts, so each dialect's form can be checked on its own.
namespace sql {
QString buscaValor(const QString& tabela, const QString& colunas, const QString& colunaChave,
                   const QString& condicao);
QString leConfiguracao(const QString& coluna);
QString empresaAtual(const Dialeto& d);
QString proximoSequencial(const Dialeto& d, const QString& sequencia);
QString dataServidor(const Dialeto& d);
QString limpaClausulaIn(const Dialeto& d);
// Empty when the value's type has no column.
QString insereClausulaIn(const QVariant& valor);
// Rows of :CHAVE, one per number of :DADOS (the numbers joined by commas, a dot for decimals).
QString insereNumerosClausulaIn(const Dialeto& d);
} // namespace sql

} // namespace korim
