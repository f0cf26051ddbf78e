#include "module/opcoes_conexao.h"

#include "module/erro.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace korim {

namespace {

// A value of libpq's connection string: quoted, quote and backslash escaped. The Qt driver turns
// every ";" of its options into a space, inside values too, so a path may not hold one.
QString valorLibpq(const QString& valor) {
    QString v = valor;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// A file libpq will read: named by an absolute path (a service's working folder is "/"), there, and
// readable by this user. libpq's own complaint would come only at the first connection.
void conferirArquivo(const QString& nome, const QString& caminho) {
    if (!QFileInfo(caminho).isAbsolute())
        throw Erro(
            QString::fromUtf16(u"configuração: %1 deve ser um caminho absoluto: %2").arg(nome, caminho));
    if (caminho.contains(u';'))
        throw Erro(QString::fromUtf16(u"configuração: %1 não pode conter \";\": %2").arg(nome, caminho));
    if (!QFileInfo(caminho).isFile())
        throw Erro(QString::fromUtf16(u"configuração: %1 %2 não existe").arg(nome, caminho));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QString::fromUtf16(u"configuração: %1 %2 não pode ser lido (%3)")
                       .arg(nome, caminho, arquivo.errorString()));
}

QString opcoesTls(const ConfiguracaoConexao& c) {
    if (!c.sslMode.isEmpty() && !modosSsl().contains(c.sslMode))
        throw Erro(QString::fromUtf16(u"configuração: SSL MODE inválido: %1 (use %2)")
                       .arg(c.sslMode, modosSsl().join(QStringLiteral(", "))));
    if (c.sslCert.isEmpty() != c.sslKey.isEmpty())
        throw Erro(c.sslCert.isEmpty()
                       ? QString::fromUtf16(u"configuração: SSL KEY sem SSL CERT (o certificado de cliente)")
                       : QString::fromUtf16(u"configuração: SSL CERT sem SSL KEY (a chave do certificado)"));
    QString r;
    const QString modo = modoSslPedido(c);
    if (!modo.isEmpty())
        r += QStringLiteral(";sslmode=") + modo;
    const QList<std::pair<QString, QString>> arquivos{{QStringLiteral("SSL ROOT CERT"), c.sslRootCert},
                                                      {QStringLiteral("SSL CERT"), c.sslCert},
                                                      {QStringLiteral("SSL KEY"), c.sslKey}};
    const QStringList chaves{QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
                             QStringLiteral("sslkey")};
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        if (arquivos[i].second.isEmpty())
            continue;
        conferirArquivo(arquivos[i].first, arquivos[i].second);
        r += u';' + chaves[i] + u'=' + valorLibpq(arquivos[i].second);
    }
    return r;
}

QString textoDriver(const QSqlError& e) {
    return e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
}

// libpq's reasons for refusing a server or being refused for TLS reasons, in plain words; empty when
// the text is none of them.
QString causaTls(const QString& texto, const ConfiguracaoConexao& c) {
    static const QRegularExpression nomeErrado(QString::fromUtf16(
        uR"re(server certificate for "([^"]*)"(?: \(and \d+ other names?\))? does not match host name "([^"]*)")re"));
    if (const auto m = nomeErrado.match(texto); m.hasMatch())
        return QString::fromUtf16(
                   u"certificado do servidor não confere com o endereço %1 (o certificado é de %2)")
            .arg(m.captured(2), m.captured(1));
    if (texto.contains(QStringLiteral("could not get server's host name from server certificate")))
        return QString::fromUtf16(u"certificado do servidor não confere com o endereço (o certificado não "
                                  u"nomeia servidor algum)");
    // OpenSSL's verdict on the chain: an authority other than SSL ROOT CERT's, or a certificate out
    // of its dates.
    if (texto.contains(QStringLiteral("certificate verify failed")))
        return QString::fromUtf16(u"autoridade certificadora desconhecida: o certificado do servidor não foi "
                                  u"emitido pela autoridade de SSL ROOT CERT (%1), ou está vencido")
            .arg(c.sslRootCert.isEmpty() ? QStringLiteral("~/.postgresql/root.crt") : c.sslRootCert);
    if (texto.contains(QStringLiteral("server does not support SSL, but SSL was required")))
        return QString::fromUtf16(u"o servidor não oferece conexão criptografada, e SSL MODE=%1 a exige")
            .arg(modoSslEmUso(c));
    static const QRegularExpression semRaiz(
        QString::fromUtf16(uR"re(root certificate file "([^"]*)" does not exist)re"));
    if (const auto m = semRaiz.match(texto); m.hasMatch())
        return QString::fromUtf16(
                   u"falta o certificado da autoridade para SSL MODE=%1: %2 não existe (defina "
                   u"SSL ROOT CERT)")
            .arg(modoSslEmUso(c), m.captured(1));
    static const QRegularExpression chaveAberta(
        QString::fromUtf16(uR"re(private key file "([^"]*)" has group or world access)re"));
    if (const auto m = chaveAberta.match(texto); m.hasMatch())
        return QString::fromUtf16(u"a chave SSL KEY pode ser lida por outros usuários (chmod 600 %1)")
            .arg(m.captured(1));
    if (texto.contains(QStringLiteral("connection requires a valid client certificate")))
        return QString::fromUtf16(u"o servidor exige um certificado de cliente (defina SSL CERT e SSL KEY)");
    if (texto.contains(QStringLiteral("certificate authentication failed for user")))
        return QString::fromUtf16(u"o certificado de cliente (SSL CERT) não vale para o login %1")
            .arg(c.userName);
    if (texto.contains(QStringLiteral("alert unknown ca")))
        return QString::fromUtf16(
            u"o servidor não reconhece a autoridade do certificado de cliente (SSL CERT)");
    if (texto.contains(QStringLiteral("no encryption")) && texto.contains(QStringLiteral("pg_hba.conf")))
        return QString::fromUtf16(u"o servidor só aceita conexão criptografada (defina SSL ROOT CERT e SSL "
                                  u"MODE=verify-full)");
    return QString();
}

} // namespace

QString modoSslPedido(const ConfiguracaoConexao& c) {
    if (!c.sslMode.isEmpty())
        return c.sslMode;
    // Without a named authority libpq's default stays (PGSSLMODE, else "prefer"), so the socket and
    // peer set-ups keep working as before.
    return c.sslRootCert.isEmpty() ? QString() : QStringLiteral("verify-full");
}

QString modoSslEmUso(const ConfiguracaoConexao& c) {
    const QString modo = modoSslPedido(c);
    if (!modo.isEmpty())
        return modo;
    const QString ambiente = qEnvironmentVariable("PGSSLMODE").trimmed();
    return ambiente.isEmpty() ? QStringLiteral("prefer") : ambiente;
}

void configurarConexaoPostgres(QSqlDatabase& db, const ConfiguracaoConexao& c, const PedidoSessao& pedido) {
    const EnderecoPostgres e = interpretarServidorPostgres(c.serverName);
    QString opcoes = QStringLiteral("connect_timeout=10");
    if (e.variosHosts()) {
        // libpq takes one port per host from the options; the driver's own port is a single one.
        opcoes += QStringLiteral(";port=") + e.portas.join(u',');
        // libpq tries the hosts in order and keeps the one that accepts writes: after a standby is
        // promoted, the next session finds the new primary by itself.
        if (pedido.exigeEscrita)
            opcoes += QStringLiteral(";target_session_attrs=read-write");
    }
    if (!pedido.nomeAplicacao.isEmpty())
        opcoes += QStringLiteral(";application_name=") + valorLibpq(pedido.nomeAplicacao);
    opcoes += opcoesTls(c);
    db.setHostName(e.host);
    db.setDatabaseName(e.banco);
    db.setPort(e.variosHosts() ? -1 : e.porta);
    db.setConnectOptions(opcoes);
    db.setUserName(c.userName);
    db.setPassword(c.password);
}

QString mensagemFalhaConexao(const QSqlError& erro, const ConfiguracaoConexao& c) {
    const QString texto = textoDriver(erro);
    const QString causa = causaTls(texto, c);
    if (causa.isEmpty())
        return texto;
    qWarning("Conexão com o banco de dados recusada: %s", qUtf8Printable(texto.simplified()));
    return QString::fromUtf16(u"Conexão com o banco de dados recusada: ") + causa;
}

} // namespace korim
