#include "module/dialeto.h"

#include "module/erro.h"

#include <QStringList>

namespace korim {

std::unique_ptr<Dialeto> Dialeto::paraDriver(const QString& driverName)
{
    const QString d = driverName.trimmed().toUpper();
    if (d.isEmpty() || d == QStringLiteral("ORACLE"))
        return std::make_unique<DialetoOracle>();
    if (d == QStringLiteral("POSTGRESQL") || d == QStringLiteral("POSTGRES"))
        return std::make_unique<DialetoPostgres>();
    throw Erro(QStringLiteral("DRIVER NAME inválido: %1 (use Oracle ou PostgreSQL)").arg(driverName.trimmed()));
}

QString literalSql(const QString& texto)
{
    QString t = texto;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString identificadorSql(const QString& nome)
{
    QString t = nome;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// --- Oracle ---------------------------------------------------------------------------------------

QString DialetoOracle::proximoValor(const QString& sequencia) const { return sequencia + QStringLiteral(".NEXTVAL"); }
QString DialetoOracle::dataHoraServidor() const { return QStringLiteral("SYSDATE"); }
QString DialetoOracle::rotina(const QString& nomeOracle) const { return nomeOracle; }

QString DialetoOracle::funcao(const QString& nomeOracle, const QString& argumentos) const
{
    return argumentos.isEmpty() ? nomeOracle : nomeOracle + u'(' + argumentos + u')';
}

QString DialetoOracle::bloco(const QString& nomeOracle, const QString& argumentos) const
{
    return QStringLiteral("BEGIN ") + funcao(nomeOracle, argumentos) + QStringLiteral("; END;");
}

QString DialetoOracle::habilitaPapel(const QString& senha) const
{
    // SET ROLE takes no bind variable; the password goes in as a quoted identifier.
    return QStringLiteral("SET ROLE KORIM_USER IDENTIFIED BY ") + identificadorSql(senha);
}

// --- PostgreSQL -----------------------------------------------------------------------------------

QString DialetoPostgres::proximoValor(const QString& sequencia) const
{
    return QStringLiteral("nextval(") + literalSql(sequencia.toLower()) + u')';
}

QString DialetoPostgres::dataHoraServidor() const { return QStringLiteral("LOCALTIMESTAMP(0)"); }

QString DialetoPostgres::rotina(const QString& nomeOracle) const
{
    const QStringList partes = nomeOracle.split(u'.');
    if (partes.size() == 3)
        return partes.at(1) + u'.' + partes.at(2);
    return nomeOracle;
}

QString DialetoPostgres::funcao(const QString& nomeOracle, const QString& argumentos) const
{
    return rotina(nomeOracle) + u'(' + argumentos + u')';
}

QString DialetoPostgres::bloco(const QString& nomeOracle, const QString& argumentos) const
{
    // Server-side prepared statements take no CALL, so routines run on their own are void functions.
    return QStringLiteral("SELECT ") + funcao(nomeOracle, argumentos);
}

QString DialetoPostgres::habilitaPapel(const QString&) const
{
    return QStringLiteral("SELECT korim.habilitar_papel(:senha)");
}

} // namespace korim
