#include "host/configuracao_host.h"

#include "module/erro.h"

namespace korim::host {

ConfiguracaoHost ConfiguracaoHost::interpretar(const QString& texto) {
    return ConfiguracaoHost{ConfiguracaoConexao::interpretar(texto)};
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
