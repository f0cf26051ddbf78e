#include "painel/configuracao_painel.h"

#include "module/erro.h"
#include "module/pasta_configuracao.h"
#include "painel/senha_painel.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace korim::painel {

namespace {
constexpr qint64 kLimiteArquivo = 64 * 1024;

// Name (upper case) to value, the first occurrence winning as in the station's settings.
QHash<QString, QString> valores(const QString& texto) {
    QHash<QString, QString> v;
    int numero = 0;
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        ++numero;
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(u'#') || t.startsWith(u';'))
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0 || linha.left(igual).trimmed().isEmpty())
            throw Erro(QStringLiteral("configuração do painel malformada: linha %1: esperado NOME=valor")
                           .arg(numero));
        const QString nome = linha.left(igual).trimmed().toUpper();
        if (!v.contains(nome))
            v.insert(nome, linha.mid(igual + 1).trimmed());
    }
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
    return c;
}

QStringList locaisConfiguracaoPainel(const QString& xdgConfigHome, const QString& home) {
    return {pastaConfiguracao(xdgConfigHome, home) + QStringLiteral("/painel.conf"),
            QStringLiteral("/etc/korim/painel.conf")};
}

QString localizarConfiguracaoPainel(const QStringList& locais) {
    for (const QString& l : locais)
        if (QFileInfo::exists(l))
            return l;
    throw Erro(QStringLiteral("arquivo de configuração do painel não encontrado: nenhum em %1; informe "
                              "--settings ARQUIVO")
                   .arg(locais.join(QStringLiteral(", "))));
}

QString lerConfiguracaoPainel(const QString& caminho) {
    const QFileInfo info(caminho);
    if (!info.exists())
        throw Erro(QStringLiteral("arquivo de configuração do painel não encontrado: %1").arg(caminho));
    // Checked before opening: opening a FIFO waits for a writer, and a device never ends.
    if (!info.isFile())
        throw Erro(
            QStringLiteral("arquivo de configuração do painel não é um arquivo comum: %1").arg(caminho));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("arquivo de configuração do painel ilegível: %1: %2")
                       .arg(caminho, f.errorString()));
    const QByteArray conteudo = f.read(kLimiteArquivo + 1);
    if (f.isSequential() || conteudo.size() > kLimiteArquivo)
        throw Erro(
            QStringLiteral("arquivo de configuração do painel grande demais ou não comum: %1").arg(caminho));
    return QString::fromUtf8(conteudo);
}

} // namespace korim::painel
