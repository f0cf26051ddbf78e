/*
 * Turns the text of the panel's settings file into a checked ConfiguracaoPainel and builds the
 * HTTPS side from the PEM files it names. Control runs in steps: the candidate paths, the first
 * that exists, its text, then interpretar, whose certificate and key paths are what lerTlsPainel
 * takes. The steps share no state and pass everything by value or return. A setting out of form
 * raises Erro at the first fault met, so a ConfiguracaoPainel comes back only when every check has
 * passed.
 */
#include "painel/configuracao_painel.h"

#include "module/arquivo_limitado.h"
#include "module/erro.h"
#include "module/pasta_configuracao.h"
#include "module/permissao_arquivo.h"
#include "painel/senha_painel.h"

#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

namespace korim::painel {

namespace {
constexpr qint64 kLimiteArquivo = 64 * 1024;
// A certificate with its whole chain is a few KiB.
constexpr qint64 kLimiteTls = 256 * 1024;

// Name (upper case) to value, the first occurrence winning as in the station's settings.
QHash<QString, QString> valores(const QString& texto) {
    // Values lose their outer spaces here, so a setting where such spaces count must not be taken
    // from this map; the password is read by ConfiguracaoConexao instead.
    QHash<QString, QString> v;
    for (const LinhaConfiguracao& l :
         linhasConfiguracao(texto, QString::fromUtf16(u"configuração do painel malformada: ")))
        if (!v.contains(l.nome))
            v.insert(l.nome, l.valor.trimmed());
    return v;
}

// A setting that is absent and one left blank both give the default, which is not itself held to
// the range. Both bounds are allowed: with 200 to 60000, a text of 200 passes and 199 raises Erro.
int inteiro(const QHash<QString, QString>& v, const QString& nome, int padrao, int minimo, int maximo) {
    const QString texto = v.value(nome);
    if (texto.isEmpty())
        return padrao;
    // Text such as "10s", or a number too big for an int, makes toInt return 0 with ok false. The
    // flag has to be tested as well as the range, since 0 is a valid LISTEN PORT.
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        throw Erro(QStringLiteral("configuração do painel: %1 inválido: %2 (de %3 a %4)")
                       .arg(nome, texto)
                       .arg(minimo)
                       .arg(maximo));
    return n;
}
} // namespace

ConfiguracaoPainel ConfiguracaoPainel::interpretar(const QString& texto) {
    const QHash<QString, QString> v = valores(texto);
    ConfiguracaoPainel c;
    // The connection's settings are read by the station's own rules (the password as written).
    c.conexao = ConfiguracaoConexao::interpretar(texto);
    if (c.conexao.serverName.trimmed().isEmpty())
        throw Erro(QStringLiteral("configuração do painel: falta SERVER NAME"));
    // The panel's statements are PostgreSQL's; an empty driver would mean Oracle to the station.
    if (c.conexao.driverName.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) != 0)
        throw Erro(
            QStringLiteral("configuração do painel: DRIVER NAME deve ser PostgreSQL (o painel não "
                           "funciona com %1)")
                .arg(c.conexao.driverName.isEmpty() ? QStringLiteral("Oracle") : c.conexao.driverName));

    // Left blank, the address stays at the struct's default, the local host. setAddress parses and
    // does not look names up, so a host name is refused.
    const QString endereco = v.value(QStringLiteral("LISTEN ADDRESS"));
    if (!endereco.isEmpty() && !c.enderecoEscuta.setAddress(endereco))
        throw Erro(QStringLiteral("configuração do painel: LISTEN ADDRESS inválido: %1 (use um endereço IP)")
                       .arg(endereco));
    // The range fits quint16 exactly, so the cast loses nothing.
    c.portaEscuta = static_cast<quint16>(inteiro(v, QStringLiteral("LISTEN PORT"), 8470, 0, 65535));

    c.hashSenha = v.value(QStringLiteral("PANEL PASSWORD HASH"));
    if (c.hashSenha.isEmpty())
        throw Erro(QStringLiteral("configuração do painel: falta PANEL PASSWORD HASH (gere com korim-painel "
                                  "--hash-password)"));
    validarHashSenha(c.hashSenha);

    c.certificadoTls = v.value(QStringLiteral("TLS CERT"));
    c.chaveTls = v.value(QStringLiteral("TLS KEY"));
    // Unequal only when exactly one of the two is blank: both blank means no TLS, both filled goes
    // on to the path check.
    if (c.certificadoTls.isEmpty() != c.chaveTls.isEmpty())
        throw Erro(
            QStringLiteral("configuração do painel: TLS CERT e TLS KEY vão juntos (falta %1)")
                .arg(c.certificadoTls.isEmpty() ? QStringLiteral("TLS CERT") : QStringLiteral("TLS KEY")));
    // The service's working folder is no place to resolve a relative path against.
    for (const auto& [nome, caminho] : {std::pair{QStringLiteral("TLS CERT"), c.certificadoTls},
                                        std::pair{QStringLiteral("TLS KEY"), c.chaveTls}})
        if (!caminho.isEmpty() && !caminho.startsWith(u'/'))
            throw Erro(QStringLiteral("configuração do painel: %1 deve ser um caminho absoluto: %2")
                           .arg(nome, caminho));

    // ConsultasPainel::retrato compares this in seconds: 10 minutes become 600, and a station is
    // marked idle from 601 on. The upper bound is one day, 1440 minutes.
    c.retrato.minutosEstacaoParada = inteiro(v, QStringLiteral("IDLE STATION MINUTES"), 10, 1, 24 * 60);
    c.retrato.minutosFalhaServico = inteiro(v, QStringLiteral("SERVICE FAILURE MINUTES"), 15, 1, 24 * 60);
    c.retrato.intervaloMs = inteiro(v, QStringLiteral("REFRESH MS"), 1000, 200, 60000);
    c.retrato.esperaBancoMs =
        inteiro(v, QStringLiteral("DATABASE TIMEOUT MS"), ConexaoPainel::kEsperaPadraoMs, 100, 60000);
    return c;
}

QStringList locaisConfiguracaoPainel(const QString& xdgConfigHome, const QString& home) {
    return {pastaConfiguracao(xdgConfigHome, home) + QStringLiteral("/painel.conf"),
            QStringLiteral("/etc/korim/painel.conf")};
}

QString localizarConfiguracaoPainel(const QStringList& locais) {
    return localizarArquivo(locais, QString::fromUtf16(u"arquivo de configuração do painel"));
}

QString lerConfiguracaoPainel(const QString& caminho) {
    // Checked before the read, so a file open to others is refused without its content being used.
    recusarAbertoAOutros(caminho, QString::fromUtf16(u"arquivo de configuração do painel"));
    return QString::fromUtf8(lerArquivoLimitado(caminho, kLimiteArquivo,
                                                QString::fromUtf16(u"arquivo de configuração do painel")));
}

QSslConfiguration lerTlsPainel(const QString& certificado, const QString& chave) {
    const QList<QSslCertificate> cadeia = QSslCertificate::fromData(
        lerArquivoLimitado(certificado, kLimiteTls,
                           QString::fromUtf16(u"arquivo do certificado TLS do painel")),
        QSsl::Pem);
    // Text with no PEM certificate in it gives an empty list, so this test must come before
    // constFirst, which needs an element.
    if (cadeia.isEmpty() || cadeia.constFirst().isNull())
        throw Erro(
            QString::fromUtf16(u"certificado TLS do painel inválido (PEM esperado): %1").arg(certificado));

    const QString descricaoChave = QString::fromUtf16(u"arquivo da chave TLS do painel");
    try {
        // Only the wording changes on the way out: the exception keeps its type and its command,
        // so a caller handles it like the settings file's.
        recusarAbertoAOutros(chave, descricaoChave);
    } catch (const ErroArquivoAberto& e) {
        // The rule is the settings files', whose words speak of the database password.
        throw ErroArquivoAberto(
            QString::fromUtf16(u"%1 acessível a outros usuários: %2").arg(descricaoChave, chave),
            e.comando());
    }
    const QByteArray pem = lerArquivoLimitado(chave, kLimiteTls, descricaoChave);
    QSslKey k;
    // QSslKey has to be told the algorithm and is null when the text does not decode as that kind,
    // so each is tried in turn. An RSA key fails as Ec, loads as Rsa, and Dsa is not tried. No
    // passphrase is given, so an encrypted key ends null too.
    for (const QSsl::KeyAlgorithm algoritmo : {QSsl::Ec, QSsl::Rsa, QSsl::Dsa}) {
        k = QSslKey(pem, algoritmo, QSsl::Pem, QSsl::PrivateKey);
        if (!k.isNull())
            break;
    }
    if (k.isNull())
        throw Erro(
            QString::fromUtf16(u"chave TLS do painel inválida (PEM sem senha esperado): %1").arg(chave));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The whole chain is set, not just the first certificate, so that browsers also receive the
    // intermediates they need to reach a root they know.
    tls.setLocalCertificateChain(cadeia);
    tls.setPrivateKey(k);
    // Browsers show no client certificate to a panel.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return tls;
}

} // namespace korim::painel
