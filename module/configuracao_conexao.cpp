#include "module/configuracao_conexao.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace korim {

ConfiguracaoConexao ConfiguracaoConexao::interpretar(const QString& texto) {
    QHash<QString, QString> valores;
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& linha : linhas) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            continue;
        const QString nome = linha.left(igual).trimmed().toUpper();
        if (!valores.contains(nome))
            valores.insert(nome, linha.mid(igual + 1));
    }
    ConfiguracaoConexao c;
    c.serverName = valores.value(QStringLiteral("SERVER NAME"));
    c.userName = valores.value(QStringLiteral("USER NAME"));
    c.password = valores.value(QStringLiteral("PASSWORD"));
    c.defaultCompany = valores.value(QStringLiteral("DEFAULT COMPANY"));
    c.driverName = valores.value(QStringLiteral("DRIVER NAME")).trimmed();
    return c;
}

} // namespace korim
