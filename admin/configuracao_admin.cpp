/*
 * Finds, reads and checks the settings file that tells the administrator's program which database
 * to use. The work runs in separate steps: list the places, pick the file, load its text, then
 * have interpretar turn the text into a ConfiguracaoAdmin or raise Erro.
 */
#include "admin/configuracao_admin.h"

#include "module/arquivo_limitado.h"
#include "module/erro.h"
#include "module/pasta_configuracao.h"

namespace korim::admin {

namespace {
constexpr qint64 kLimiteArquivo = 64 * 1024;
const QString kDescricao = QString::fromUtf16(u"arquivo de configuração");
} // namespace

ConfiguracaoAdmin ConfiguracaoAdmin::interpretar(const QString& texto) {
    // Only to refuse a malformed line, as the host does; the values are read by the station's rules.
    linhasConfiguracao(texto, QString::fromUtf16(u"arquivo de configuração malformado: "));
    ConfiguracaoAdmin c;
    c.conexao = ConfiguracaoConexao::interpretar(texto);
    if (c.conexao.serverName.trimmed().isEmpty())
        throw Erro(QString::fromUtf16(u"configuração: falta SERVER NAME (host[:porta]/banco)"));
    // Case does not matter, but the name must be given: an empty one is refused as well, and the
    // message calls it Oracle.
    if (c.conexao.driverName.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) != 0)
        throw Erro(
            QString::fromUtf16(u"configuração: DRIVER NAME deve ser PostgreSQL (os passos do esquema "
                               u"deste programa são os do PostgreSQL, não de %1)")
                .arg(c.conexao.driverName.isEmpty() ? QStringLiteral("Oracle") : c.conexao.driverName));
    // Called only for its refusal of a malformed server name; the result is not kept.
    interpretarServidorPostgres(c.conexao.serverName);
    return c;
}

QStringList locaisConfiguracaoAdmin(const QString& xdgConfigHome, const QString& home) {
    // The user's own folder comes before the system-wide file.
    return {pastaConfiguracao(xdgConfigHome, home) + QStringLiteral("/estacao.conf"),
            QStringLiteral("/etc/korim/estacao.conf")};
}

QString localizarConfiguracaoAdmin(const QStringList& locais) {
    return localizarArquivo(locais, kDescricao);
}

QString lerConfiguracaoAdmin(const QString& caminho) {
    return QString::fromUtf8(lerArquivoLimitado(caminho, kLimiteArquivo, kDescricao));
}

} // namespace korim::admin
