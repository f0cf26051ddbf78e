#include "host/configuracao_host.h"

#include "module/erro.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace korim::host {

ConfiguracaoHost ConfiguracaoHost::interpretar(const QString& texto) {
    QHash<QString, QString> valores;
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            continue;
        const QString nome = linha.left(igual).trimmed().toUpper();
        if (!valores.contains(nome))
            valores.insert(nome, linha.mid(igual + 1));
    }
    ConfiguracaoHost c;
    c.serverName = valores.value(QStringLiteral("SERVER NAME"));
    c.userName = valores.value(QStringLiteral("USER NAME"));
    c.password = valores.value(QStringLiteral("PASSWORD"));
    c.defaultCompany = valores.value(QStringLiteral("DEFAULT COMPANY"));
    c.driverName = valores.value(QStringLiteral("DRIVER NAME")).trimmed();
    return c;
}

bool ConfiguracaoHost::ehPostgres() const {
    return driverName.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

double ConfiguracaoHost::empresaPadrao() const {
    bool ok = false;
    const double v = defaultCompany.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

EnderecoPostgres interpretarEnderecoPostgres(const QString& serverName) {
    EnderecoPostgres e;
    QString resto = serverName.trimmed();
    const qsizetype barra = resto.lastIndexOf(u'/');
    if (barra < 0 || barra == resto.size() - 1)
        throw Erro(QStringLiteral("SERVER NAME inválido para PostgreSQL: use host[:porta]/banco"));
    e.banco = resto.mid(barra + 1);
    resto = resto.left(barra);
    const qsizetype doisPontos = resto.lastIndexOf(u':');
    if (doisPontos >= 0) {
        bool ok = false;
        const int porta = resto.mid(doisPontos + 1).toInt(&ok);
        if (!ok || porta <= 0 || porta > 65535)
            throw Erro(QStringLiteral("SERVER NAME inválido para PostgreSQL: porta %1")
                           .arg(resto.mid(doisPontos + 1)));
        e.porta = porta;
        resto = resto.left(doisPontos);
    }
    e.host = resto.isEmpty() ? QStringLiteral("localhost") : resto;
    return e;
}

} // namespace korim::host
