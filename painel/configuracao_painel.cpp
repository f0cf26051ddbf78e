#include "painel/configuracao_painel.h"

#include "module/arquivo_limitado.h"
#include "module/erro.h"
#include "module/pasta_configuracao.h"
#include "module/permissao_arquivo.h"
#include "painel/senha_painel.h"

#include <QHash>

namespace korim::painel {

namespace {
constexpr qint64 kLimiteArquivo = 64 * 1024;

// Name (upper case) to value, the first occurrence winning as in the station's settings.
QHash<QString, QString> valores(const QString& texto) {
    QHash<QString, QString> v;
    for (const LinhaConfiguracao& l :
         linhasConfiguracao(texto, QString::fromUtf16(u"configuração do painel malformada: ")))
        if (!v.contains(l.nome))
            v.insert(l.nome, l.valor.trimmed());
    return v;
}

int inteiro(const QHash<QString, QString>& v, const QString& nome, int padrao, int minimo, int maximo) {
    const QString texto = v.value(nome);
    if (texto.isEmpty())
        return padrao;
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

    const QString endereco = v.value(QStringLiteral("LISTEN ADDRESS"));
    if (!endereco.isEmpty() && !c.enderecoEscuta.setAddress(endereco))
        throw Erro(QStringLiteral("configuração do painel: LISTEN ADDRESS inválido: %1 (use um endereço IP)")
                       .arg(endereco));
    c.portaEscuta = static_cast<quint16>(inteiro(v, QStringLiteral("LISTEN PORT"), 8470, 0, 65535));

    c.hashSenha = v.value(QStringLiteral("PANEL PASSWORD HASH"));
    if (c.hashSenha.isEmpty())
        throw Erro(QStringLiteral("configuração do painel: falta PANEL PASSWORD HASH (gere com korim-painel "
                                  "--hash-password)"));
    validarHashSenha(c.hashSenha);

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
    recusarAbertoAOutros(caminho, QString::fromUtf16(u"arquivo de configuração do painel"));
    return QString::fromUtf8(lerArquivoLimitado(caminho, kLimiteArquivo,
                                                QString::fromUtf16(u"arquivo de configuração do painel")));
}

} // namespace korim::painel
