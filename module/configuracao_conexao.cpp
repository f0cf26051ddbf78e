/*
 * Reads the settings text and splits a PostgreSQL server name into hosts, ports and database. Two
 * independent readers take the same NAME=value lines: interpretar passes over what it does not
 * understand, while linhasConfiguracao stops at the first bad line and names it. The server name
 * stays plain text in the settings until interpretarServidorPostgres takes it apart.
 */
#include "module/configuracao_conexao.h"

#include "module/erro.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace korim {

ConfiguracaoConexao ConfiguracaoConexao::interpretar(const QString& texto) {
    QHash<QString, QString> valores;
    // "\r\n" comes first in the pattern, so a Windows line end counts as one break and not two.
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& linha : linhas) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            continue;
        const QString nome = linha.left(igual).trimmed().toUpper();
        // The first line of a repeated name wins: "PASSWORD=a" followed by "password=b" gives "a".
        if (!valores.contains(nome))
            valores.insert(nome, linha.mid(igual + 1));
    }
    ConfiguracaoConexao c;
    // These four keep their blanks as written, so "PASSWORD= x" holds a leading space; the others
    // are trimmed.
    c.serverName = valores.value(QStringLiteral("SERVER NAME"));
    c.userName = valores.value(QStringLiteral("USER NAME"));
    c.password = valores.value(QStringLiteral("PASSWORD"));
    c.defaultCompany = valores.value(QStringLiteral("DEFAULT COMPANY"));
    c.driverName = valores.value(QStringLiteral("DRIVER NAME")).trimmed();
    c.sslMode = valores.value(QStringLiteral("SSL MODE")).trimmed().toLower();
    c.sslRootCert = valores.value(QStringLiteral("SSL ROOT CERT")).trimmed();
    c.sslCert = valores.value(QStringLiteral("SSL CERT")).trimmed();
    c.sslKey = valores.value(QStringLiteral("SSL KEY")).trimmed();
    return c;
}

EnderecoPostgres interpretarServidorPostgres(const QString& serverName) {
    EnderecoPostgres e;
    QString resto = serverName.trimmed();
    // The last slash divides, so a socket folder keeps its own: "/var/run/postgresql/korim" gives
    // that folder and the database "korim".
    const qsizetype barra = resto.lastIndexOf(u'/');
    if (barra < 0 || barra == resto.size() - 1)
        throw Erro(QStringLiteral("SERVER NAME inválido para PostgreSQL: use host[:porta]/banco"));
    e.banco = resto.mid(barra + 1);
    resto = resto.left(barra);

    QStringList hosts;
    QList<int> portas;
    for (const QString& item : resto.split(u',')) {
        QString host = item.trimmed();
        // Zero means "no port given" until the ports are filled in below; a written 0 is refused.
        int porta = 0;
        const qsizetype doisPontos = host.lastIndexOf(u':');
        if (doisPontos >= 0) {
            bool ok = false;
            porta = host.mid(doisPontos + 1).toInt(&ok);
            if (!ok || porta <= 0 || porta > 65535)
                throw Erro(QStringLiteral("SERVER NAME inválido para PostgreSQL: porta %1")
                               .arg(host.mid(doisPontos + 1)));
            host = host.left(doisPontos);
        }
        // "/korim" leaves an empty host, which becomes localhost.
        hosts << (host.isEmpty() ? QStringLiteral("localhost") : host);
        portas << porta;
    }
    // split gives at least one item even for an empty text, so last() and first() have an element.
    // "db1,db2:5433/korim" gives 5433 to both hosts; with no port on the last host, the blanks get
    // 5432.
    const int ultima = portas.last() ? portas.last() : 5432;
    for (int& porta : portas)
        if (!porta)
            porta = ultima;
    e.host = hosts.join(u',');
    e.porta = portas.first();
    for (const int porta : portas)
        e.portas << QString::number(porta);
    return e;
}

const QStringList& modosSsl() {
    static const QStringList modos{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modos;
}

// Repeated names are all returned, in the order of the text, each with its own line number.
QList<LinhaConfiguracao> linhasConfiguracao(const QString& texto, const QString& prefixoErro) {
    QList<LinhaConfiguracao> r;
    int numero = 0;
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // Counted before blank and comment lines are skipped, so the number is the line's place in
        // the text.
        ++numero;
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(u'#') || t.startsWith(u';'))
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        // A line without "=" and one such as "=x" both end with an empty name and raise the error.
        const QString nome = igual < 0 ? QString() : linha.left(igual).trimmed();
        if (nome.isEmpty())
            throw Erro(prefixoErro + QStringLiteral("linha %1: esperado NOME=valor").arg(numero));
        r << LinhaConfiguracao{numero, nome.toUpper(), linha.mid(igual + 1), linha};
        // Refused here, where the line is known; a mode libpq does not know would only fail later,
        // at the first connection, without saying where.
        const QString modo = r.last().valor.trimmed();
        // An empty mode passes. "Require " passes too, being trimmed and lowered for the test
        // only; valor stays as written.
        if (r.last().nome == QStringLiteral("SSL MODE") && !modo.isEmpty() &&
            !modosSsl().contains(modo.toLower()))
            throw Erro(prefixoErro + QString::fromUtf16(u"linha %1: SSL MODE inválido: %2 (use %3)")
                                         .arg(numero)
                                         .arg(modo, modosSsl().join(QStringLiteral(", "))));
    }
    return r;
}

} // namespace korim
