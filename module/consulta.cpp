#include "module/consulta.h"

#include "module/erro.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace korim {

namespace {
[[noreturn]] void falhar(const QSqlError& e)
{
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty())
        texto = e.text().trimmed();
    throw ErroBanco(texto);
}
} // namespace

namespace {
QHash<QString, int>& geracoes()
{
    static QHash<QString, int> g;
    return g;
}
} // namespace

int geracaoConexao(const QString& nomeConexao) { return geracoes().value(nomeConexao); }
void novaGeracaoConexao(const QString& nomeConexao) { ++geracoes()[nomeConexao]; }

Consulta::Consulta(const QSqlDatabase& db)
    : query_(db), conexao_(db.connectionName()), geracao_(geracaoConexao(db.connectionName()))
{
    query_.setForwardOnly(false);
    query_.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
}

void Consulta::preparar(const QString& sql)
{
    sql_ = sql;
    vinculos_.clear();
    preparada_ = false;
    if (!query_.prepare(sql))
        falhar(query_.lastError());
    preparada_ = true;
}

void Consulta::vincular(const QString& nome, const QVariant& valor)
{
    reprepararSeReconectada();
    query_.bindValue(u':' + nome, valor);
    for (auto& v : vinculos_)
        if (v.first == nome) {
            v.second = valor;
            return;
        }
    vinculos_.append({nome, valor});
}

void Consulta::reprepararSeReconectada()
{
    if (geracao_ == geracaoConexao(conexao_))
        return;
    geracao_ = geracaoConexao(conexao_);
    query_ = QSqlQuery(QSqlDatabase::database(conexao_, false));
    query_.setForwardOnly(false);
    query_.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!preparada_)
        return;
    if (!query_.prepare(sql_))
        falhar(query_.lastError());
    for (const auto& v : vinculos_)
        query_.bindValue(u':' + v.first, v.second);
}

void Consulta::executar()
{
    reprepararSeReconectada();
    if (!query_.exec())
        falhar(query_.lastError());
}

void Consulta::executar(const QString& sql)
{
    reprepararSeReconectada();
    preparada_ = false;
    vinculos_.clear();
    sql_ = sql;
    if (!query_.exec(sql))
        falhar(query_.lastError());
}

int Consulta::indiceColuna(const QString& coluna) const { return query_.record().indexOf(coluna); }

QVariant Consulta::valor(int indice) const
{
    const QSqlField campo = query_.record().field(indice);
    return mapearValor(query_.value(indice), campo.length(), campo.precision());
}

QVariant Consulta::valor(const QString& coluna) const
{
    const int i = indiceColuna(coluna);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado").arg(coluna));
    return valor(i);
}

QVariant mapearValor(const QVariant& bruto, int precisao, int escala)
{
    const int tipo = bruto.metaType().id();
    if (tipo == QMetaType::QDate && !bruto.isNull())
        return QVariant(bruto.toDate().startOfDay());
    if (tipo != QMetaType::Double || escala < 0 || precisao > 38)
        return bruto;
    if (bruto.isNull()) {
        if (escala == 0 && precisao >= 0 && precisao <= 8)
            return QVariant(QMetaType::fromType<qint32>());
        return bruto;
    }
    const double d = bruto.toDouble();
    if (escala >= 1)
        return d;
    // The narrowest integer is 16-bit: Qt turns an 8-bit one into a character when it becomes text.
    if (precisao >= 0 && precisao <= 4)
        return QVariant::fromValue(static_cast<qint16>(d));
    if (precisao >= 5 && precisao <= 8)
        return QVariant::fromValue(static_cast<qint32>(d));
    return bruto;
}

Transacao::Transacao(const QSqlDatabase& db) : db_(db)
{
    if (!db_.transaction())
        falhar(db_.lastError());
    aberta_ = true;
}

Transacao::~Transacao()
{
    if (aberta_)
        db_.rollback();
}

void Transacao::confirmar()
{
    if (!db_.commit())
        falhar(db_.lastError());
    aberta_ = false;
}

void Transacao::desfazer()
{
    if (aberta_)
        db_.rollback();
    aberta_ = false;
}

} // namespace korim
