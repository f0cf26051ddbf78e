#include "diagnostico/verificacao_estacao.h"

#include "diagnostico/item_servico.h"
#include "diagnostico/itens_banco.h"
#include "diagnostico/itens_perifericos.h"
#include "labels/porta_graficos.h"
#include "module/configuracao_conexao.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "peripherals/parametrizacao_periferico.h"
#include "peripherals/rotinas_porta.h"

#include <QSqlDatabase>
#include <QUuid>
#include <optional>

namespace korim::diagnostico {

namespace {

// The check's own login connection, removed when it goes (after every handle to it).
class NomeConexao {
public:
    NomeConexao()
        : nome_(QStringLiteral("korim-verificacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    ~NomeConexao() {
        if (QSqlDatabase::contains(nome_)) {
            QSqlDatabase::database(nome_, false).close();
            QSqlDatabase::removeDatabase(nome_);
        }
    }
    NomeConexao(const NomeConexao&) = delete;
    NomeConexao& operator=(const NomeConexao&) = delete;
    const QString& nome() const { return nome_; }

private:
    QString nome_;
};

void naoVerificados(QList<ItemVerificacao>& itens, const QStringList& nomes, const QString& motivo) {
    for (const QString& n : nomes)
        itens << ItemVerificacao::naoVerificado(n, motivo);
}

void verificarLeitores(QList<ItemVerificacao>& itens, const TParametrizacaoPeriferico& p) {
    // The window opens no serial reader on a workstation without a serial port.
    if (p.TerminalSemPortaSerial != 0) {
        for (const QString& leitor : {item::leitor1, item::leitor2})
            itens << ItemVerificacao::ok(leitor, QStringLiteral("estação sem porta serial"));
        return;
    }
    itens << (p.usaLeitor1Serial() ? verificarLeitor(item::leitor1, ParametrosLeitor::leitor1(p))
                                   : ItemVerificacao::ok(item::leitor1, QStringLiteral("não serial")));
    if (p.AtivaLeitor2 != 1)
        itens << ItemVerificacao::ok(item::leitor2, QStringLiteral("não usado nesta estação"));
    else
        itens << (p.usaLeitor2Serial() ? verificarLeitor(item::leitor2, ParametrosLeitor::leitor2(p))
                                       : ItemVerificacao::ok(item::leitor2, QStringLiteral("não serial")));
}

void verificarImpressoras(QList<ItemVerificacao>& itens, const std::optional<ParametrosEmpresa>& empresa) {
    // The identification label goes to "TSPRN", the workstation's current printer.
    itens << verificarPortaImpressao(item::impressoraSistema, QStringLiteral("TSPRN"),
                                     DestinoPorta::ImpressoraDoSistema);
    if (!empresa)
        itens << ItemVerificacao::naoVerificado(item::etiquetaCouro,
                                                QStringLiteral("sem os parâmetros da empresa"));
    else if (!empresa->imprimeEtiquetaCouro)
        itens << ItemVerificacao::ok(item::etiquetaCouro, QStringLiteral("não impressa nesta estação"));
    else
        itens << verificarPortaImpressao(item::etiquetaCouro, empresa->portaEtiquetaCouro,
                                         destinoEtiqueta(empresa->portaEtiquetaCouro));

    const QString& graficos = item::portaGraficos;
    try {
        if (const std::optional<QString> porta = lerPortaGraficos())
            itens << verificarPortaImpressao(graficos, *porta, destinoGraficos(*porta));
    } catch (const std::exception& e) {
        itens << ItemVerificacao::falha(
            graficos, QString::fromUtf8(e.what()),
            QStringLiteral("grave de novo a porta na janela de envio de gráficos"));
    }
}
} // namespace

QList<ItemVerificacao> verificarEstacao(const QString& configuracao) {
    QList<ItemVerificacao> itens;
    const QString estacao = NomeEstacao();
    const QString itemEstacao = item::estacao(estacao);
    const QStringList dependentesDoBanco{item::parametrosEmpresa, itemEstacao, item::leitor1, item::leitor2};

    TGlobal_Library dados;
    bool sessao = false;
    try {
        dados.configurar(ConfiguracaoConexao::interpretar(configuracao));
        sessao = true;
    } catch (const Erro& e) {
        itens << ItemVerificacao::falha(
            QStringLiteral("Configuração da conexão"), e.mensagem(),
            QStringLiteral("corrija DRIVER NAME no arquivo de configuração (Oracle ou PostgreSQL)"));
        naoVerificados(itens, {item::login, item::esquema, item::papel},
                       QStringLiteral("sem a configuração da conexão"));
    }

    if (sessao) {
        const NomeConexao nome;
        QSqlDatabase login;
        const ItemVerificacao itemLogin = verificarLogin(dados, nome.nome(), login);
        itens << itemLogin;
        if (!itemLogin.passou()) {
            naoVerificados(itens, {item::esquema, item::papel},
                           QStringLiteral("sem login no banco de dados"));
            sessao = false;
        } else {
            const ItemVerificacao esquema = verificarEsquema(login, dados.dialeto());
            itens << esquema;
            if (!esquema.passou()) {
                naoVerificados(itens, {item::papel}, QStringLiteral("sem o esquema do banco"));
                sessao = false;
            } else {
                const ItemVerificacao papel = verificarPapel(dados, login);
                itens << papel;
                sessao = papel.passou();
            }
        }
    }

    std::optional<ParametrosEmpresa> empresa;
    ParametrosEmpresa lidos;
    if (!sessao) {
        naoVerificados(itens, dependentesDoBanco,
                       QStringLiteral("sem a sessão da estação no banco de dados"));
    } else {
        const ItemVerificacao parametros = verificarParametrosEmpresa(dados, lidos);
        itens << parametros;
        if (parametros.passou())
            empresa = lidos;
        if (!dados.aberta()) {
            naoVerificados(itens, dependentesDoBanco.mid(1),
                           QStringLiteral("sem a sessão da estação no banco de dados"));
            sessao = false;
        } else {
            TParametrizacaoPeriferico periferico;
            const ItemVerificacao itemPeriferico =
                verificarEstacao(dados, lidos.empresa, estacao, periferico);
            itens << itemPeriferico;
            if (itemPeriferico.passou())
                verificarLeitores(itens, periferico);
            else
                naoVerificados(itens, {item::leitor1, item::leitor2},
                               QStringLiteral("sem os parâmetros da estação"));
        }
    }

    verificarImpressoras(itens, empresa);
    itens << (sessao ? verificarServico(dados, lidos.empresa)
                     : ItemVerificacao::naoVerificado(
                           item::servico, QStringLiteral("sem a sessão da estação no banco de dados")));
    return itens;
}

} // namespace korim::diagnostico
