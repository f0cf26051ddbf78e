#include "host/opcoes_host.h"

#include "host/arquivo_limitado.h"
#include "module/erro.h"

#include <QRegularExpression>

namespace korim::host {

QString textoAjuda()
{
    return QStringLiteral(
        "uso: korim-host --settings ARQUIVO [--library CAMINHO] [--modeless] [--company N]\n"
        "                [--script ROTEIRO] [--close-after MS]\n"
        "  --settings     arquivo de configuração (SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY, DRIVER NAME)\n"
        "  --library      caminho da biblioteca libpontocontrole1\n"
        "  --modeless     abre a estação sem modal (sem verificação do relógio do servidor)\n"
        "  --company      chama SetEmpresa com a empresa informada\n"
        "  --script       conduz a estação pelo roteiro de um turno (leituras, teclas, respostas)\n"
        "  --close-after  fecha a janela depois de MS milissegundos\n");
}

OpcoesHost interpretarArgumentos(const QStringList& argumentos)
{
    OpcoesHost o;
    auto valorDe = [&](qsizetype& i) -> QString {
        if (i + 1 >= argumentos.size())
            throw Erro(QStringLiteral("opção %1 sem valor").arg(argumentos.at(i)));
        return argumentos.at(++i);
    };
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        if (a == QStringLiteral("--settings")) {
            o.arquivoConfiguracao = valorDe(i);
        } else if (a == QStringLiteral("--library")) {
            o.biblioteca = valorDe(i);
        } else if (a == QStringLiteral("--modeless")) {
            o.modal = false;
        } else if (a == QStringLiteral("--company")) {
            bool ok = false;
            const QString v = valorDe(i);
            o.empresa = v.toDouble(&ok);
            if (!ok)
                throw Erro(QStringLiteral("empresa inválida: %1").arg(v));
        } else if (a == QStringLiteral("--script")) {
            o.roteiro = valorDe(i);
        } else if (a == QStringLiteral("--close-after")) {
            bool ok = false;
            const QString v = valorDe(i);
            o.fecharAposMs = v.toInt(&ok);
            if (!ok || o.fecharAposMs < 0)
                throw Erro(QStringLiteral("tempo inválido: %1").arg(v));
        } else {
            throw Erro(QStringLiteral("opção desconhecida: %1").arg(a));
        }
    }
    if (o.arquivoConfiguracao.isEmpty())
        throw Erro(QStringLiteral("falta --settings ARQUIVO"));
    return o;
}

QString lerArquivoConfiguracao(const QString& caminho)
{
    const QString texto = QString::fromUtf8(
        lerArquivoLimitado(caminho, kLimiteArquivoConfiguracao, QStringLiteral("arquivo de configuração")));
    bool temServidor = false;
    QStringList linhas;
    int numero = 0;
    for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        ++numero;
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(u'#') || t.startsWith(u';'))
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0 || linha.left(igual).trimmed().isEmpty())
            throw Erro(QStringLiteral("arquivo de configuração malformado: %1, linha %2: esperado NOME=valor")
                           .arg(caminho).arg(numero));
        if (linha.left(igual).trimmed().compare(QStringLiteral("SERVER NAME"), Qt::CaseInsensitive) == 0)
            temServidor = true;
        linhas << linha;
    }
    if (!temServidor)
        throw Erro(QStringLiteral("arquivo de configuração malformado: %1: falta SERVER NAME").arg(caminho));
    return linhas.join(u'\n');
}

} // namespace korim::host
