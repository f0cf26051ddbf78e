/*
 * Reads the settings the host itself needs and checks the settings file, pairing each failure with
 * advice on how to correct it. verificarArquivoConfiguracao finds and reads the file, then tests
 * whether it is open to others. A failure to find or read gets its advice from
 * correcaoArquivoConfiguracao, while the access test's exception brings its own command.
 */
#include "host/configuracao_host.h"

#include "host/opcoes_host.h"
#include "module/erro.h"
#include "module/permissao_arquivo.h"

#include <QDir>
#include <QFileInfo>

namespace korim::host {

ConfiguracaoHost ConfiguracaoHost::interpretar(const QString& texto) {
    return ConfiguracaoHost{ConfiguracaoConexao::interpretar(texto)};
}

bool ConfiguracaoHost::ehPostgres() const {
    return driverName.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

double ConfiguracaoHost::empresaPadrao() const {
    bool ok = false;
    // " 12 " gives 12; "abc", "1,5" and empty text fail the conversion and give 0.
    const double v = defaultCompany.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

namespace {
const QString kArquivoSistema = QStringLiteral("/etc/korim/estacao.conf");
const QString kCampos = QStringLiteral("SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY, DRIVER NAME");
} // namespace

// The cases run from no file found, through no access and a missing file, to a file that exists
// but could not be used. `informado` only changes the wording for a missing file.
QString correcaoArquivoConfiguracao(const QString& arquivo, bool informado) {
    if (arquivo.isEmpty()) {
        // The workstation's file may be there in a folder this user cannot enter.
        const QString semAcesso = correcaoSemAcesso(kArquivoSistema, QStringLiteral("korim"));
        if (!semAcesso.isEmpty())
            return semAcesso;
        return QStringLiteral("crie o arquivo da estação com sudoedit %1 (%2) ou informe --settings ARQUIVO")
            .arg(kArquivoSistema, kCampos);
    }
    // Group membership first: a file in a folder the user cannot enter also looks missing.
    const QString semAcesso = correcaoSemAcesso(arquivo, QStringLiteral("korim"));
    if (!semAcesso.isEmpty())
        return semAcesso;
    if (!QFileInfo::exists(arquivo))
        return informado
                   ? QStringLiteral("confira o caminho de --settings, ou crie o arquivo com sudoedit %1 (%2)")
                         .arg(palavraShell(arquivo), kCampos)
                   : QStringLiteral("crie o arquivo com sudoedit %1 (%2)")
                         .arg(palavraShell(arquivo), kCampos);
    return QStringLiteral("corrija o arquivo %1 (sudoedit %1): um arquivo comum de linhas NOME=valor com %2")
        .arg(palavraShell(arquivo), kCampos);
}

ArquivoVerificado verificarArquivoConfiguracao(const QString& informado) {
    ArquivoVerificado v;
    v.arquivo = informado;
    try {
        // If the search throws, v.arquivo stays empty, which is how correcaoArquivoConfiguracao
        // knows that no file was found.
        if (v.arquivo.isEmpty())
            v.arquivo = localizarArquivoConfiguracao(
                locaisConfiguracao(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()));
        v.texto = textoArquivoConfiguracao(v.arquivo);
    } catch (const Erro& e) {
        v.causa = e.mensagem();
        v.correcao = correcaoArquivoConfiguracao(v.arquivo, !informado.isEmpty());
        return v;
    }
    try {
        recusarAbertoAOutros(v.arquivo, QStringLiteral("arquivo de configuração"));
    } catch (const ErroArquivoAberto& e) {
        // v.texto is kept although the file is refused, so the caller can still use the settings
        // while passou() is false.
        v.causa = e.causa();
        v.correcao = e.comando();
    }
    return v;
}

} // namespace korim::host
